#include "operations/image_proc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "operation_test_util.h"

namespace vorn::test {
namespace {

struct Command {
  std::string name;
  std::function<void(TImageProc&)> run;
};

std::vector<Command> Commands() {
  return {
      {"ConvertToGray", [](TImageProc& p) { p.ConvertToGray(); }},
      {"Negative", [](TImageProc& p) { p.Negative(); }},
      {"HistAutoEqualize", [](TImageProc& p) { p.HistAutoEqualize(); }},
      {"WhiteBalance_AutoWhite", [](TImageProc& p) { p.WhiteBalance_AutoWhite(); }},
      {"AdjustGainOffset", [](TImageProc& p) { p.AdjustGainOffset(); }},
      {"Sharpen", [](TImageProc& p) { p.Sharpen(20, 3); }},
      {"Blur", [](TImageProc& p) { p.Blur(2); }},
      {"Flip", [](TImageProc& p) { p.Flip(fdVertical); }},
      {"Rotate",
       [](TImageProc& p) {
         p.Rotate(17, RgbTriple{255, 255, 255});
       }},
  };
}

// Random mid-range values (so the gain has a range to stretch) and one
// near-white pixel (so the white balance has a reference).
void PaintTestScene(TIEBitmap& image) {
  std::mt19937 random(77);
  PaintRGB(image, [&](int x, int y) {
    if (x == 0 && y == 0) return RgbTriple{230, 235, 240};
    return RgbTriple{std::uint8_t(30 + random() % 200), std::uint8_t(30 + random() % 200),
                     std::uint8_t(30 + random() % 200)};
  });
}

// Every operation changes the attached image, tells the view once, and
// reports progress (when it does) with the component as sender, never
// going backwards and staying below 100.
TEST(TImageProc, OperationsChangeTheImageAndTellTheView) {
  for (const Command& command : Commands()) {
    TIEBitmap image;
    AllocateOnHeap(image, 23, 17, ieRGB24);
    PaintTestScene(image);
    const TPixelRows before = PixelRows(image);
    TImageProc proc(&image);
    int changes = 0;
    proc.OnChanged = [&] { ++changes; };
    ProgressLog log;
    proc.OnProgress = log.Callback();
    command.run(proc);
    EXPECT_EQ(changes, 1) << command.name;
    EXPECT_TRUE(PixelRows(image) != before) << command.name;
    for (size_t i = 0; i < log.values.size(); ++i) {
      EXPECT_EQ(log.senders[i], &proc) << command.name;
      EXPECT_GE(log.values[i], i == 0 ? 0 : log.values[i - 1]) << command.name;
      EXPECT_LT(log.values[i], 100) << command.name;
    }
    if (command.name != "Flip") {
      EXPECT_FALSE(log.values.empty()) << command.name;
    }
  }
}

TEST(TImageProc, WithoutAnImageNothingHappens) {
  for (const Command& command : Commands()) {
    TImageProc proc;
    int changes = 0;
    proc.OnChanged = [&] { ++changes; };
    command.run(proc);
    EXPECT_EQ(changes, 0) << command.name;
  }
}

TEST(TImageProc, EmptyImagesAreLeftEmpty) {
  for (const Command& command : Commands()) {
    TIEBitmap image;
    TImageProc proc(&image);
    command.run(proc);
    EXPECT_EQ(image.Width(), 0) << command.name;
    EXPECT_EQ(image.Height(), 0) << command.name;
  }
}

// The colour edits report after each row: row * 100 / (rows - 0.5) for the
// per-pixel edits and the equaliser, row * 100 / rows for the gains.
TEST(TImageProc, RowProgressOfTheColourEdits) {
  const int rows = 7;
  struct Case {
    const char* name;
    std::function<void(TImageProc&)> run;
    bool halfRowFormula;
  } cases[] = {
      {"ConvertToGray", [](TImageProc& p) { p.ConvertToGray(); }, true},
      {"Negative", [](TImageProc& p) { p.Negative(); }, true},
      {"HistAutoEqualize", [](TImageProc& p) { p.HistAutoEqualize(); }, true},
      {"Sharpen", [](TImageProc& p) { p.Sharpen(10, 2); }, true},
      {"WhiteBalance_AutoWhite", [](TImageProc& p) { p.WhiteBalance_AutoWhite(); }, false},
      {"AdjustGainOffset", [](TImageProc& p) { p.AdjustGainOffset(); }, false},
  };
  for (const Case& c : cases) {
    TIEBitmap image;
    AllocateOnHeap(image, 5, rows, ieRGB24);
    PaintRandom(image, 4);
    TImageProc proc(&image);
    ProgressLog log;
    proc.OnProgress = log.Callback();
    c.run(proc);
    std::vector<int> expected;
    for (int y = 0; y < rows; ++y) {
      expected.push_back(c.halfRowFormula ? static_cast<int>(y * 100 / (rows - 0.5)) : y * 100 / rows);
    }
    EXPECT_EQ(log.values, expected) << c.name;
  }
}

// Images kept in a temporary file, where only the row fetched last is
// valid, give exactly the same results as images on the heap.
TEST(TImageProc, TemporaryFileImagesGiveTheSameResults) {
  for (const Command& command : Commands()) {
    for (TIEPixelKind kind : {ieRGB24, ieBW1}) {
      TIEBitmap onHeap, inFile;
      AllocateIn(onHeap, 29, 13, kind, TStorage::heap);
      AllocateIn(inFile, 29, 13, kind, TStorage::tempFile);
      ASSERT_EQ(inFile.Location(), ieTempFile);
      PaintRandom(onHeap, 12);
      PaintRandom(inFile, 12);
      TImageProc heapProc(&onHeap), fileProc(&inFile);
      command.run(heapProc);
      command.run(fileProc);
      EXPECT_EQ(PixelRows(inFile), PixelRows(onHeap)) << command.name << " kind " << int(kind);
    }
  }
}

}  // namespace
}  // namespace vorn::test
