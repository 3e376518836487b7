/*
 * Resizes a picture through the link in the main window and compares the outcome with the engine
 * called directly on the same file. A click on the link starts a job that takes the document's
 * target size, resamples on a worker, writes the result to a hand-over file and reads it back into
 * the document, then reports through `finished`. The seams replace single steps of that path and
 * have to be set before the click. The tests also follow what surrounds the picture: progress,
 * log, undo, file parameters and the command lock, which is held while the job runs and must be
 * free after success and failure alike.
 */
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <semaphore>

#include "bitmap_test_util.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "resize/units/resize_methods.h"
#include "resize_test_support.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/link_label.h"
#include "shell/jobs/command_lock.h"

namespace vorn::test {
namespace {

// A smooth picture with detail in every channel, so that filters differ.
unsigned PhotoColour(int x, int y) {
  // The divisors are the last column and row of a 37 x 23 picture, so red and green end exactly at
  // 255, while blue takes steps of 15 up to 240. The last pixel (36, 22) gets 255, 255 and 538 %
  // 17 * 15 = 165. A wider picture would not fit: column 37 already gives 262, more than a byte.
  const unsigned r = (x * 255) / 36;
  const unsigned g = (y * 255) / 22;
  const unsigned b = ((x * 7 + y * 13) % 17) * 15;
  return r << 16 | g << 8 | b;
}

// Counts lines, not occurrences within a line. A log that does not exist yet counts as 0. The file
// collects entries for the whole day, so a test that runs several jobs compares counts from before
// and after.
int CountInTodayLog(const std::string& text) {
  std::ifstream log(LogFilePath(QDate::currentDate()));
  int count = 0;
  for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

class ResizeJobTest : public ResizeWindowTest {
 protected:
  void SetUp() override {
    ResizeWindowTest::SetUp();
    source = Folder("photo.ppm");
    WritePpm(source, 37, 23, PhotoColour);
    Open(source);
  }

  // Starts the job from its link and waits for its completion step.
  bool RunJob() {
    // The spy is there before the click, so a job that ends within the click is noticed as well.
    // In that case nothing is waited for, since wait() would look for a second signal and time
    // out.
    QSignalSpy finished(parts.job, &ResizeJob::finished);
    Pages().lblGoResize->clicked();
    if (finished.isEmpty() && !finished.wait(20000)) {
      ADD_FAILURE() << "the job did not end";
      return false;
    }
    // The signal's first argument tells whether the resize succeeded.
    return finished.takeFirst().at(0).toBool();
  }

  // Loads `source` again instead of using the document, so the expected bytes owe nothing to the
  // window or the job. It fits only while the document was opened from `source` and not edited
  // since.
  std::vector<std::uint8_t> EngineResult(int width, int height, TResampleFilter filter) {
    TIEBitmap expected;
    TImageIO io(&expected);
    io.LoadFromFile(source);
    TImageProc(&expected).Resample(width, height, filter);
    return PictureBytes(expected);
  }

  std::string source;
};

TEST_F(ResizeJobTest, EveryListEntryGivesTheEnginesResult) {
  for (int index = 0; index < static_cast<int>(kResizeMethods.size()); ++index) {
    // The previous round replaced the picture, so each method starts again from the file.
    Open(source);
    Pages().cbResizeMethod->setCurrentIndex(index);
    // Even entries enlarge 37 x 23 to 61 x 40, odd ones shrink it to 19 x 11. The size is read
    // back before the job, so the checks use what the document really asks for.
    Document().SetTargetSize(index % 2 == 0 ? 61 : 19, index % 2 == 0 ? 40 : 11);
    const int width = Document().TargetWidth();
    const int height = Document().TargetHeight();
    ASSERT_TRUE(RunJob()) << index;
    TIEBitmap& result = Document().View().Bitmap();
    ASSERT_EQ(result.Width(), width);
    ASSERT_EQ(result.Height(), height);
    EXPECT_EQ(PictureBytes(result), EngineResult(width, height, kResizeMethods[index].filter))
        << kResizeMethods[index].builtInText;
    EXPECT_EQ(Target(), (PixelSize{width, height}));
    EXPECT_TRUE(Document().IsModified());
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(window->CommandsEnabled());
}

TEST_F(ResizeJobTest, ProgressRunsUpTwiceAndTheLogSaysOkOnce) {
  std::vector<int> shown;
  ResizeJobSeams seams;
  seams.onProgress = [&shown](int percent) { shown.push_back(percent); };
  parts.job->SetSeams(seams);
  Document().SetTargetSize(400, 250);
  ASSERT_TRUE(RunJob());
  // back() below needs at least one value.
  ASSERT_FALSE(shown.empty());
  int drops = 0;
  // A sequence such as 0, 50, 100, 0, 60, 100 has one drop. Together with the count of 100 this
  // also catches a run that stops short or reports its end twice.
  for (std::size_t i = 1; i < shown.size(); ++i) drops += shown[i] < shown[i - 1] ? 1 : 0;
  EXPECT_EQ(drops, 1) << "one run for the resample, one for the write";
  EXPECT_EQ(shown.back(), 100);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 100), 2);
  EXPECT_EQ(CountInTodayLog("Resize ok"), 1);
  EXPECT_EQ(CountInTodayLog("Resize fail"), 0);
}

TEST_F(ResizeJobTest, ABlackAndWhitePictureComesBackBlackAndWhite) {
  const std::string bw = Folder("bw.pbm");
  {
    std::ofstream out(bw, std::ios::binary);
    out << "P1\n8 4\n";
    for (int y = 0; y < 4; ++y) out << "1 0 1 0 1 1 0 0\n";
  }
  Open(bw);
  // Without a 1-bit picture at the start, the check after the job would prove nothing.
  ASSERT_EQ(Document().View().Bitmap().Kind(), ieBW1);
  Document().SetTargetSize(16, 8);
  ASSERT_TRUE(RunJob());
  EXPECT_EQ(Document().View().Bitmap().Kind(), ieBW1);
  EXPECT_EQ(Document().View().Bitmap().Width(), 16);
}

TEST_F(ResizeJobTest, TheDocumentKeepsItsFileParameters) {
  TImageView& view = Document().View();
  view.IO().Params().JPEG_Quality = 93;
  view.IO().Params().DpiX = 150;
  view.IO().Params().DpiY = 75;
  // The picture travels through a file on its way back, and that file's own quality and resolution
  // must not replace these. The two resolutions differ, so swapping them would show.
  view.SetDpi(150, 75);
  Document().SetTargetSize(20, 10);
  ASSERT_TRUE(RunJob());
  EXPECT_EQ(view.IO().Params().JPEG_Quality, 93);
  EXPECT_EQ(view.IO().Params().DpiX, 150);
  EXPECT_EQ(view.DpiY(), 75);
}

TEST_F(ResizeJobTest, UndoAfterAResizeReturnsThePictureJustBeforeIt) {
  TIEBitmap& picture = Document().View().Bitmap();
  // The picture is changed directly, without a command and so without an undo step. Undo can bring
  // the negative back only if the resize keeps the picture as it is at its start, not as it was
  // loaded.
  TImageProc(&picture).Negative();
  const auto negative = PictureBytes(picture);
  Document().SetTargetSize(10, 10);
  ASSERT_TRUE(RunJob());
  window->UndoClick();
  EXPECT_EQ(picture.Width(), 37);
  EXPECT_EQ(PictureBytes(picture), negative);
}

TEST_F(ResizeJobTest, TheHandOverFileIsGoneOnceTheJobHasEnded) {
  const std::string folder = Folder("handover/");
  std::filesystem::create_directories(folder);
  const auto handOvers = [&folder] {
    // A directory iterator can be walked only once, so each call makes a new one.
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  ResizeJobSeams succeeding;
  succeeding.tempFolder = [folder] { return folder; };
  ResizeJobSeams failing = succeeding;
  failing.worker.write = [](TImageIO&, const std::string&) { throw std::runtime_error("disk full"); };
  for (const ResizeJobSeams& seams : {succeeding, failing}) {
    parts.job->SetSeams(seams);
    Document().SetTargetSize(20, 10);
    // The result is ignored because one round succeeds and the other fails; the folder must be
    // empty after both.
    RunJob();
    EXPECT_EQ(handOvers(), 0);
  }
}

// One way to fail. `seams` is a function because the folder is known only inside the test, and
// `message` is just a part of the expected error text. `logged` is true for failures of the
// running job, which end with `finished` and a log line, and false for one that stops the job from
// starting.
struct FailureCase {
  const char* name;
  std::function<ResizeJobSeams(const std::string& folder)> seams;
  const char* message;
  bool logged;
};

TEST_F(ResizeJobTest, AFailureLeavesTheDocumentAsItWas) {
  const FailureCase cases[] = {
      {"resample throws",
       [](const std::string&) {
         ResizeJobSeams s;
         s.worker.resample = [](TImageProc&, int, int, TResampleFilter) { throw std::runtime_error("no memory left"); };
         return s;
       },
       "no memory left", true},
      {"write fails",
       [](const std::string&) {
         ResizeJobSeams s;
         s.worker.write = [](TImageIO&, const std::string&) { throw std::runtime_error("disk full"); };
         return s;
       },
       "disk full", true},
      {"read-back fails",
       [](const std::string&) {
         ResizeJobSeams s;
         s.readBack = [](TImageIO& io, const std::string& name) {
           // The hand-over file is cut down to the two letters a BMP starts with, and the stream
           // closes at the end of the statement. The real reader then meets a broken file.
           std::ofstream(name, std::ios::trunc) << "BM";
           io.LoadFromFile(name);
         };
         return s;
       },
       "could not be read back", true},
      {"temp folder not writable",
       [](const std::string& folder) {
         ResizeJobSeams s;
         // The folder does not exist, and the expected text is part of its name, so the error has
         // to say which path failed.
         s.tempFolder = [folder] { return folder + "/missing/"; };
         return s;
       },
       "missing", false},
  };
  for (const auto& c : cases) {
    Open(source);
    Document().SetModified(false);
    Document().View().IO().Params().JPEG_Quality = 77;
    const auto before = PictureBytes(Document().View().Bitmap());
    errors.clear();
    const int failuresBefore = CountInTodayLog("Resize fail");
    parts.job->SetSeams(c.seams(Folder("")));
    Document().SetTargetSize(50, 30);
    if (c.logged) {
      EXPECT_FALSE(RunJob()) << c.name;
    } else {
      // This failure belongs to the click itself. RunJob would wait for a `finished` that is not
      // expected here.
      Pages().lblGoResize->clicked();
    }
    EXPECT_EQ(PictureBytes(Document().View().Bitmap()), before) << c.name;
    EXPECT_FALSE(Document().IsModified()) << c.name;
    EXPECT_EQ(Document().View().IO().Params().JPEG_Quality, 77) << c.name;
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_TRUE(errors[0].contains(c.message)) << c.name << ": " << errors[0].toStdString();
    EXPECT_EQ(CountInTodayLog("Resize fail") - failuresBefore, c.logged ? 1 : 0) << c.name;
    EXPECT_TRUE(window->CommandsEnabled()) << c.name;
    EXPECT_FALSE(window->Lock().IsHeld()) << c.name;
  }
  EXPECT_EQ(CountInTodayLog("Resize ok"), 0);
}

TEST_F(ResizeJobTest, ATargetThatCannotBeMadeIsRefusedBeforeTheJob) {
  // The second target would need ten thousand million pixels. Nothing is waited for: error, free
  // lock and unchanged width must be there when the click returns.
  for (const PixelSize target : {PixelSize{-1, -1}, PixelSize{100000, 100000}}) {
    errors.clear();
    Document().SetTargetSize(target.width, target.height);
    Pages().lblGoResize->clicked();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(window->Lock().IsHeld());
    EXPECT_EQ(Document().View().Bitmap().Width(), 37);
  }
}

// Keeps the worker inside its resample until the test lets it go.
class HeldResizeTest : public ResizeJobTest {
 protected:
  void SetUp() override {
    ResizeJobTest::SetUp();
    ResizeJobSeams seams;
    seams.worker.resample = [this](TImageProc& proc, int width, int height, TResampleFilter filter) {
      // This runs on the worker. It reports that it has arrived, sleeps until the test releases
      // it, and then does the real resample, so the job ends normally. A test that starts the job
      // must release it once, or it never ends.
      entered.release();
      release.acquire();
      proc.Resample(width, height, filter);
    };
    parts.job->SetSeams(seams);
    Document().SetTargetSize(20, 12);
  }

  void StartAndWaitInside() {
    // Events are processed while waiting, since a plain acquire() would stop the window's own
    // thread.
    Pages().lblGoResize->clicked();
    while (!entered.try_acquire()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::binary_semaphore entered{0};
  std::binary_semaphore release{0};
};

TEST_F(HeldResizeTest, CommandsUndoRedoAndDropsWaitWhileTheJobRuns) {
  // A step to undo and one to redo, so that both would do something.
  TImageProc(&Document().View().Bitmap()).Negative();
  StartAndWaitInside();
  EXPECT_TRUE(window->Lock().IsHeld());
  EXPECT_FALSE(window->CommandsEnabled());
  EXPECT_FALSE(Pages().pcOptions->isEnabled());
  const int counter = Document().History().Counter();
  window->BottomBar().sbUndo->click();
  window->BottomBar().sbRedo->click();
  EXPECT_EQ(Document().History().Counter(), counter);

  QMimeData dropped;
  // The dropped file is a real picture, so only the running job can be the reason that it is not
  // opened.
  dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(Picture("other.ppm", 5, 5)))});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(Document().FileName(), source);

  release.release();
  QSignalSpy finished(parts.job, &ResizeJob::finished);
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_EQ(Document().View().Bitmap().Width(), 20);
  EXPECT_TRUE(window->CommandsEnabled());
}

TEST_F(HeldResizeTest, ClosingWaitsForTheJobWithTheEventLoopRunning) {
  window->show();
  StartAndWaitInside();
  std::atomic<bool> released{false};
  // The timer fires only if close() keeps events running while it waits. If close() blocked the
  // thread, the worker would never be released and the test would hang.
  QTimer::singleShot(200, [this, &released] {
    released = true;
    release.release();
  });
  window->close();
  EXPECT_TRUE(released);
  EXPECT_FALSE(window->Lock().IsHeld());
  // The job was allowed to finish, not dropped on closing.
  EXPECT_EQ(CountInTodayLog("Resize ok"), 1);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace vorn::test
