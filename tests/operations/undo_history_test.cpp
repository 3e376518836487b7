/*
 * Runs the undo history against real snapshot files in a scratch folder. Setup paints a 5 x 3
 * image, starts the history and takes snapshot 0, so a test begins with the counter at 1. The edit
 * helpers take a snapshot first and repaint afterwards, and the tests compare by-value pictures
 * from before and after undo and redo. Undo also stores the current picture under the counter's
 * number, which is what redo later loads.
 */
#include "operations/undo_history.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "operations/io/image_io.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::AllocateOnHeap;
using test::PaintRGB;
using test::PixelRGB;

// What the image looks like: its size and every pixel as 0xRRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  bool operator==(const Picture&) const = default;
};

Picture Snapshot(TIEBitmap& bitmap) {
  Picture picture{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const RgbTriple c = PixelRGB(bitmap, x, y);
      // Red goes in the top byte and blue in the low one; Edit and Mirror unpack in the same
      // order.
      picture.pixels.push_back(c.r << 16 | c.g << 8 | c.b);
    }
  }
  return picture;
}

std::ostream& operator<<(std::ostream& out, const Picture& picture) {
  out << picture.width << "x" << picture.height << " {";
  for (const int pixel : picture.pixels) out << std::hex << pixel << std::dec << " ";
  return out << "}";
}

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "undo-history-XXXXXX").string();
    // mkdtemp fills in the X's in the string's own buffer. On failure path_ stays empty, which
    // IsValid() reports and the destructor takes as nothing to remove.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  bool IsValid() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The document side of the history: an image, its reader/writer, and the
// edits as the editing commands run them (snapshot first, then change).
class UndoHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.IsValid());
    Open();
  }

  std::string TempRoot() const { return temp_.Path() + "/instance/"; }

  void Open() {
    AllocateOnHeap(image_, 5, 3, ieRGB24);
    PaintRGB(image_, [](int x, int y) {
      return RgbTriple{std::uint8_t(10 * x), std::uint8_t(40 * y), std::uint8_t(200)};
    });
    history_.Start(TempRoot());
    // The image must be painted by now: this writes it as 0.bmp and moves the counter from 0 to 1.
    history_.TakeSnapshot();
    opened_ = Snapshot(image_);
  }

  void Edit(const std::function<RgbTriple(RgbTriple)>& change) {
    history_.TakeSnapshot();
    // PaintRGB overwrites the image while the callback runs, so the old pixels are read from this
    // copy.
    Picture before = Snapshot(image_);
    PaintRGB(image_, [&](int x, int y) {
      const int pixel = before.pixels[static_cast<std::size_t>(y * before.width + x)];
      return change(RgbTriple{std::uint8_t(pixel), std::uint8_t(pixel >> 8), std::uint8_t(pixel >> 16)});
    });
  }
  void Negative() {
    Edit([](RgbTriple c) {
      return RgbTriple{std::uint8_t(255 - c.b), std::uint8_t(255 - c.g), std::uint8_t(255 - c.r)};
    });
  }
  void Sharpen() {
    Edit([](RgbTriple c) { return RgbTriple{std::uint8_t(c.b / 2), c.g, std::uint8_t(c.r / 2 + 1)}; });
  }
  void BlackAndWhite() {
    Edit([](RgbTriple c) {
      const auto grey = std::uint8_t((c.r * 21 + c.g * 71 + c.b * 8) / 100);
      return RgbTriple{grey, grey, grey};
    });
  }
  void Mirror() {
    history_.TakeSnapshot();
    const Picture before = Snapshot(image_);
    PaintRGB(image_, [&](int x, int y) {
      const int pixel = before.pixels[static_cast<std::size_t>(y * before.width + before.width - 1 - x)];
      return RgbTriple{std::uint8_t(pixel), std::uint8_t(pixel >> 8), std::uint8_t(pixel >> 16)};
    });
  }
  // A resize takes no snapshot.
  void Resize() {
    AllocateOnHeap(image_, 2, 2, ieRGB24);
    PaintRGB(image_, [](int x, int y) { return RgbTriple{std::uint8_t(x), std::uint8_t(y), 99}; });
  }

  // The order matters: io_ is built on image_ and history_ on io_, while temp_ comes first so that
  // its folder is removed last.
  ScratchFolder temp_;
  TIEBitmap image_;
  TImageIO io_{&image_};
  UndoHistory history_{io_};
  Picture opened_;
};

TEST_F(UndoHistoryTest, OpeningWritesSnapshotZeroInANewFolder) {
  EXPECT_EQ(history_.Counter(), 1);
  EXPECT_EQ(fs::path(history_.Folder()).parent_path().parent_path().string() + "/", TempRoot());
  EXPECT_EQ(history_.SnapshotFileName(0), history_.Folder() + "0.bmp");
  EXPECT_TRUE(fs::exists(history_.SnapshotFileName(0)));
}

// With the counter at 1, undo writes the current picture as snapshot 1 and goes back to snapshot
// 0. At 0 there is nothing earlier, so a second undo returns false and changes nothing.
TEST_F(UndoHistoryTest, UndoStraightAfterOpening) {
  ASSERT_TRUE(history_.UndoStep());
  EXPECT_EQ(history_.Counter(), 0);
  EXPECT_TRUE(fs::exists(history_.SnapshotFileName(1)));
  EXPECT_EQ(Snapshot(image_), opened_);

  EXPECT_FALSE(history_.UndoStep());
  EXPECT_EQ(history_.Counter(), 0);

  ASSERT_TRUE(history_.RedoStep());
  EXPECT_EQ(history_.Counter(), 1);
  EXPECT_EQ(Snapshot(image_), opened_);
}

// The edit writes snapshot 1 (the opened picture) and moves the counter to 2. Undo stores the
// negative as snapshot 2 and loads 1; redo loads 2 again. A further redo would need snapshot 3,
// which was not written.
TEST_F(UndoHistoryTest, UndoAndRedoOfOneEdit) {
  Negative();
  const Picture negative = Snapshot(image_);
  ASSERT_TRUE(history_.UndoStep());
  EXPECT_EQ(Snapshot(image_), opened_);
  ASSERT_TRUE(history_.RedoStep());
  EXPECT_EQ(Snapshot(image_), negative);
  EXPECT_FALSE(history_.RedoStep());
  EXPECT_EQ(history_.Counter(), 2);
}

TEST_F(UndoHistoryTest, UndoAfterAResizeSkipsTheUnrecordedState) {
  Sharpen();
  Resize();
  const Picture resized = Snapshot(image_);
  // Snapshot 1, taken before the sharpening, is the newest on disk. Undo stores the resized
  // picture as 2 and loads 1, so both changes go in one step.
  ASSERT_TRUE(history_.UndoStep());
  EXPECT_EQ(Snapshot(image_), opened_) << "the sharpened image before the resize was never stored";
  ASSERT_TRUE(history_.RedoStep());
  EXPECT_EQ(Snapshot(image_), resized);
}

TEST_F(UndoHistoryTest, ANewEditAfterUndoEndsTheAbandonedLine) {
  Negative();
  Mirror();
  ASSERT_TRUE(history_.UndoStep());
  ASSERT_TRUE(history_.UndoStep());
  // The first undo left the mirrored negative as snapshot 3 and the second brought the counter to
  // 1. This edit takes it to 2, where redo looks for snapshot 3, so the old file has to be gone by
  // then.
  BlackAndWhite();
  const Picture blackAndWhite = Snapshot(image_);
  EXPECT_EQ(history_.Counter(), 2);
  EXPECT_FALSE(history_.RedoStep()) << "the mirrored negative must not come back over the new edit";
  EXPECT_EQ(history_.Counter(), 2);
  EXPECT_EQ(Snapshot(image_), blackAndWhite);
  EXPECT_FALSE(fs::exists(history_.SnapshotFileName(3)));
  // The new line undoes and redoes as usual.
  ASSERT_TRUE(history_.UndoStep());
  EXPECT_EQ(Snapshot(image_), opened_);
  ASSERT_TRUE(history_.RedoStep());
  EXPECT_EQ(Snapshot(image_), blackAndWhite);
}

TEST_F(UndoHistoryTest, ASnapshotThatCannotBeCreatedLeavesTheCounter) {
  fs::remove_all(history_.Folder());
  EXPECT_THROW(history_.TakeSnapshot(), EIOFileError);
  EXPECT_EQ(history_.Counter(), 1);
  // Undo fails too, because it has to store the current picture before replacing it. The counter
  // stays, so it does not point past a snapshot that was not written.
  EXPECT_THROW(history_.UndoStep(), EIOFileError);
  EXPECT_EQ(history_.Counter(), 1);
}

TEST_F(UndoHistoryTest, ANewHistoryFolderIsAlwaysOneThatDidNotExist) {
  std::vector<int> draws = {7, 7, 7, 12};
  UndoHistory history(io_, [&] {
    const int number = draws.front();
    draws.erase(draws.begin());
    return number;
  });
  // Folder 7 exists, so three draws are turned down and the fourth gives 12.
  fs::create_directories(TempRoot() + "7");
  history.Start(TempRoot());
  EXPECT_EQ(history.Folder(), TempRoot() + "12/");
  EXPECT_EQ(history.Counter(), 0);

  UndoHistory never(io_, [] { return 7; });
  // A source that keeps repeating a used number must end in an exception, not an endless loop, and
  // leave no folder name behind.
  EXPECT_THROW(never.Start(TempRoot()), EIOFileError);
  EXPECT_TRUE(never.Folder().empty());
}

TEST_F(UndoHistoryTest, TheCounterStopsAtItsLimitInsteadOfWrapping) {
  // The same rule as at 65535, with a limit small enough to reach.
  UndoHistory history(io_, {}, 3);
  history.Start(TempRoot());
  for (int n = 0; n < 3; ++n) history.TakeSnapshot();
  ASSERT_EQ(history.Counter(), 3);
  EXPECT_THROW(history.TakeSnapshot(), UndoHistoryFullError);
  EXPECT_EQ(history.Counter(), 3);
  EXPECT_FALSE(fs::exists(history.SnapshotFileName(3)));

  // Snapshots 0 to 2 have used up the limit, yet undo may still store the current picture as
  // number 3, so redo can return to it.
  ASSERT_TRUE(history.UndoStep());
  EXPECT_EQ(history.Counter(), 2);
  ASSERT_TRUE(history.RedoStep());
  EXPECT_EQ(history.Counter(), 3);
  // With a real file 4 in place, the limit alone can be the reason for refusing the redo.
  fs::copy_file(history.SnapshotFileName(0), history.SnapshotFileName(4));
  EXPECT_FALSE(history.RedoStep()) << "snapshot 4 lies past the limit";
  EXPECT_EQ(history.Counter(), 3);
}

}  // namespace
}  // namespace vorn
