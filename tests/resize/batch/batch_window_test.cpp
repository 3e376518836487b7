// The batch window driven offscreen: what a run writes, what it skips and
// reports, how it stops, and what the window shows.
#include "resize/batch/batch_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <set>

#include "batch_fixtures.h"
#include "cli/tool_runner.h"
#include "resize/batch/batch_progress_window.h"
#include "resize/batch/folder_panel.h"
#include "resize/batch/standard_sizes.h"
#include "resize/batch/thumbnail_model.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/link_label.h"
#include "shell/jobs/command_lock.h"

namespace vorn {
namespace {

using test::ScratchFolder;
using test::WritePicture;
namespace fs = std::filesystem;

// Drives a real batch window through its own widgets and compares the result with what lies on
// disk, in the grid and in the lists the fixture gathers. Open builds the window on a scratch
// folder and waits for its thumbnails, a selection is made, and Run types a size, starts the job
// and returns once the shared lock is free. Open has to come before Select and Run, since both go
// through window_. The tests that stop a run plug their own step observer into the window and then
// decode every file in the output folder.
std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Decodes a file while it is being constructed. The image is declared before io because io
// receives its address: it must exist first and be destroyed last.
struct Loaded {
  TIEBitmap image;
  TImageIO io{&image};
  explicit Loaded(const fs::path& file) { io.LoadFromFile(file.string()); }
};

// Holds what the callbacks of the window write into, so the window has to be gone before the
// fixture is.
class BatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is created; later calls get the same
    // one.
    test::BatchApplication();
    // The handler captures the fixture, which is why TearDown must take it out again.
    SetErrorDisplay([this](QWidget*, const QString& message) { errors_ << message; });
  }
  void TearDown() override {
    // The window goes first, while the error handler and the lock it may still use exist.
    window_.reset();
    SetErrorDisplay({});
  }

  // The window belongs to window_, so the returned reference is good only until TearDown or the
  // next Open. Summaries are recorded whatever seams a test passes in.
  TfrmMultiResize& Open(const fs::path& folder, BatchWindowSeams seams = {}) {
    seams.showSummary = [this](const BatchResult& result) { summaries_.push_back(result); };
    // A test's own observer replaces the recording one; steps_ then stays empty unless that
    // observer fills it, as the one from CancelAt does.
    if (!seams.onStep) seams.onStep = [this](const JobStep& step) { steps_.push_back(step); };
    window_ = std::make_unique<TfrmMultiResize>(std::string(), nullptr, lock_, std::move(seams));
    window_->folders->SetFolder(QString::fromStdString(folder.string()));
    // Rows can be selected by number only once the model has settled. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(test::WaitForThumbnails(window_->Thumbnails()));
    return *window_;
  }

  // Adds the rows to the current selection without clearing it, so rows with gaps between them can
  // be picked.
  void Select(const std::vector<int>& rows) {
    for (int row : rows) {
      window_->imgBrowser->selectionModel()->select(window_->Thumbnails().index(row), QItemSelectionModel::Select);
    }
  }

  // Blocks until the job has ended. If the click starts nothing, the lock is already free and the
  // call returns at once.
  void Run(double width, double height) {
    window_->seWidth->setValue(width);
    window_->seHeight->setValue(height);
    window_->lblResizeImagesClick();
    lock_.WaitUntilFree();
  }

  // Declared before window_, so it outlives the window that works with it. Waiting on it is how
  // the tests learn that a run is over.
  CommandLock lock_;
  std::unique_ptr<TfrmMultiResize> window_;
  QStringList errors_;
  std::vector<BatchResult> summaries_;
  std::vector<JobStep> steps_;
};

// The three chosen files differ in format and source DPI, and the unselected b.jpg and e.png lie
// between and after them, so a run over a whole range would show up in the file names.
TEST_F(BatchWindowTest, ThreeNonAdjacentFilesAreWrittenAtTheTypedSizeWithTheirDpiAndExif) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.png", 40, 30, 150);
  WritePicture(folder.Path() / "b.jpg", 64, 48);
  WritePicture(folder.Path() / "c.bmp", 20, 60, 96);
  fs::copy_file(fs::path(VORN_TESTDATA) / "pillow/exif-72dpi-int.jpg", folder.Path() / "d.jpg");
  WritePicture(folder.Path() / "e.png", 16, 16);
  TfrmMultiResize& window = Open(folder.Path());
  ASSERT_EQ(window.Thumbnails().rowCount(), 5);
  Select({0, 2, 3});

  // Fractions show that the size is cut, not rounded: 33.7 gives 33, where rounding would give 34.
  Run(33.7, 21.2);

  const fs::path output = folder.Path() / "resized to 33x21";
  EXPECT_EQ(window.OutputFolder().toStdString(), output.string());
  EXPECT_EQ(FileNames(output), (std::set<std::string>{"a.png", "c.bmp", "d.jpg"}));
  for (const char* name : {"a.png", "c.bmp", "d.jpg"}) {
    Loaded result(output / name);
    // The expected DPI comes from decoding the source again, so whatever the format does to the
    // stored value affects both sides alike.
    Loaded source(folder.Path() / name);
    EXPECT_EQ(result.image.Width(), 33) << name;
    EXPECT_EQ(result.image.Height(), 21) << name;
    EXPECT_EQ(result.io.Params().DpiX, source.io.Params().DpiX) << name;
    EXPECT_EQ(result.io.Params().EXIF, source.io.Params().EXIF) << name;
  }
  // Without this check the EXIF comparison above would also pass with two empty blocks.
  EXPECT_FALSE(Loaded(folder.Path() / "d.jpg").io.Params().EXIF.Empty()) << "the fixture carries EXIF";
  EXPECT_TRUE(summaries_.empty()) << "nothing to report";
  // The grid shows the results, the controls are back.
  EXPECT_TRUE(test::WaitForThumbnails(window.Thumbnails()));
  // The window has moved on to the output folder, so a second run would take its sources from
  // there.
  EXPECT_EQ(window.Thumbnails().Folder().toStdString(), output.string());
  EXPECT_EQ(window.Thumbnails().rowCount(), 3);
  EXPECT_TRUE(window.seWidth->isEnabled());
  EXPECT_TRUE(window.imgBrowser->isEnabled());
  EXPECT_FALSE(lock_.IsHeld());
}

// The first run leaves the window showing its output folder, so the second select-all picks the
// small a.png there and the same size gives a folder of the same name inside it.
TEST_F(BatchWindowTest, ARunOverTheOutputFolderNestsANewOne) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.png", 40, 30);
  Open(folder.Path());
  window_->lblSelectAllClick();
  Run(20, 10);
  window_->lblSelectAllClick();
  Run(20, 10);
  EXPECT_TRUE(fs::exists(folder.Path() / "resized to 20x10" / "resized to 20x10" / "a.png"));
}

TEST_F(BatchWindowTest, AnOutputFolderThatCannotBeCreatedStopsTheRunBeforeItStarts) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.png", 40, 30);
  // A plain file already holds the name the run needs for its folder, so creating the folder must
  // fail.
  test::WriteBytes(folder.Path() / "resized to 20x10", "a file where the folder would go");
  Open(folder.Path());
  window_->lblSelectAllClick();
  Run(20, 10);
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("cannot be created")) << errors_[0].toStdString();
  EXPECT_FALSE(window_->RunInProgress());
  // Open installed the recording observer here, so an empty list means that not even a first step
  // was reported.
  EXPECT_TRUE(steps_.empty()) << "no run";
  EXPECT_TRUE(window_->lblResizeImages->isEnabled());
  EXPECT_TRUE(window_->cbResizeMethod->isEnabled());
}

// An empty selection is not an error: no folder is made and no message is shown.
TEST_F(BatchWindowTest, NoSelectionDoesNothing) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.png", 40, 30);
  Open(folder.Path());
  Run(20, 10);
  EXPECT_FALSE(fs::exists(folder.Path() / "resized to 20x10"));
  EXPECT_TRUE(errors_.isEmpty());
}

// Of five entries two remain. The others are a file with a picture's extension but no picture in
// it, a text file, and a folder whose name ends like a picture's.
TEST_F(BatchWindowTest, TheGridListsExactlyTheReadablePicturesWithTheirFullSizes) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "wide.png", 400, 100);
  WritePicture(folder.Path() / "photo.jpg", 64, 48);
  test::WriteBytes(folder.Path() / "broken.jpg", "\xFF\xD8\xFF\xE0 not a picture");
  test::WriteBytes(folder.Path() / "notes.txt", "hello");
  fs::create_directories(folder.Path() / "inner.png");
  TfrmMultiResize& window = Open(folder.Path());
  const ThumbnailModel& grid = window.Thumbnails();
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.index(0).data().toString(), "photo.jpg");
  EXPECT_EQ(grid.index(1).data().toString(), "wide.png");
  // The caption gives the size of the file's picture, not that of the reduced thumbnail.
  EXPECT_EQ(grid.index(0).data(ThumbnailModel::SizeCaptionRole).toString(), "64x48");
  EXPECT_EQ(grid.index(1).data(ThumbnailModel::SizeCaptionRole).toString(), "400x100");
  const QImage wide = grid.index(1).data(ThumbnailModel::ThumbnailRole).value<QImage>();
  // 400x100 scaled to a width of 130 has a height of 32.5, which becomes 32.
  EXPECT_EQ(wide.size(), QSize(130, 32)) << "fits the 130-pixel box, aspect kept";
}

TEST_F(BatchWindowTest, StandardSizesSetBothBoxes) {
  ScratchFolder folder;
  TfrmMultiResize& window = Open(folder.Path());
  const QList<QAction*> items = window.popUpSize->actions();
  // Has to stop the test on a mismatch, because the loop below indexes the actions up to 8.
  ASSERT_EQ(items.size(), 9);
  // Written out here instead of being read from kStandardSizes, so a changed table entry makes the
  // test fail. The order is that of the menu.
  const std::array<std::pair<int, int>, 9> expected{{{640, 480},
                                                     {800, 600},
                                                     {1024, 768},
                                                     {1152, 864},
                                                     {1280, 1024},
                                                     {1600, 1200},
                                                     {1800, 1440},
                                                     {1920, 1200},
                                                     {2048, 1536}}};
  for (int tag = 0; tag < 9; ++tag) {
    items[tag]->trigger();
    EXPECT_EQ(window.seWidth->value(), expected[static_cast<std::size_t>(tag)].first) << tag;
    EXPECT_EQ(window.seHeight->value(), expected[static_cast<std::size_t>(tag)].second) << tag;
    EXPECT_EQ(items[tag]->text(), QStringLiteral("%1x%2").arg(expected[tag].first).arg(expected[tag].second));
    EXPECT_EQ(items[tag]->objectName().toStdString(), kStandardSizes[static_cast<std::size_t>(tag)].name);
  }
}

TEST_F(BatchWindowTest, OpensWithTheDefaultsOfThePart) {
  ScratchFolder folder;
  TfrmMultiResize& window = Open(folder.Path());
  EXPECT_EQ(window.size(), QSize(864, 635));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.seWidth->value(), 1024);
  EXPECT_EQ(window.seHeight->value(), 768);
  // The language test relies on the same index: entry 5 of the method list is the B-Spline filter.
  EXPECT_EQ(window.cbResizeMethod->currentIndex(), 5);
  EXPECT_EQ(window.cbResizeMethod->currentText(), "B-Spline Filter");
  EXPECT_EQ(window.lblTitle->text(), "Vorn Multi Image Resizer 2005");
}

TEST_F(BatchWindowTest, LanguageTextsAreReadAndWrittenIntoAFileThatLackedThem) {
  ScratchFolder folder;
  const fs::path language = folder.Path() / "test.lang";
  test::WriteBytes(language, "[Multiresize]\nlblSelectAll=Alle\n");
  // Built directly because Open has no parameter for the language file. Being declared after the
  // folder, the window is destroyed before its file is removed.
  TfrmMultiResize window(language.string(), nullptr, lock_);
  EXPECT_EQ(window.lblSelectAll->text(), "Alle");
  // The window is still open at this point, so the missing texts must have been written while it
  // was being constructed.
  const std::string written = test::ReadFileBytes(language);
  for (const char* line :
       {"lblResizeOptions=Resize options:", "lblStandardSize=Standard sizes", "lblFolders=Folders",
        "lblUnselectImages=Unselect Images", "[cbResizeMethod]", "5=B-Spline Filter", "8=Hermite Filter"}) {
    EXPECT_NE(written.find(line), std::string::npos) << line;
  }
  // Filling the list with texts from the file must not lose the preselected method.
  EXPECT_EQ(window.cbResizeMethod->currentIndex(), 5);
}

// Clicks Cancel in the progress window once the run reaches `item`.
std::function<void(const JobStep&)> CancelAt(int item, std::vector<JobStep>& steps) {
  // The list is captured by reference and must outlive the run; the fixture's steps_ does. Items
  // count from 0, so item 1 is the second file.
  return [item, &steps](const JobStep& step) {
    steps.push_back(step);
    if (step.item != item) return;
    // The test has no handle on the progress window, so it is looked up among the top-level
    // widgets when the step arrives.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<TfrmMultiResizeAction*>(top)) {
        // Several steps can carry the same item, so the button is pressed only while it still
        // accepts a click.
        if (progress->btnCancel->isEnabled()) progress->btnCancel->click();
      }
    }
  };
}

// Goes through every entry, so a leftover partial file would be decoded too and fail. An empty
// folder passes, so callers check the number of results themselves.
void ExpectOnlyWholeResults(const fs::path& output, int width, int height) {
  for (const auto& entry : fs::directory_iterator(output)) {
    Loaded result(entry.path());
    EXPECT_FALSE(result.io.Aborted()) << entry.path();
    EXPECT_EQ(result.image.Width(), width) << entry.path();
    EXPECT_EQ(result.image.Height(), height) << entry.path();
  }
}

// Cancel comes while p1 is being worked on: p0 is done, p1 is completed, and p2 to p5 are never
// begun, which makes two written files.
TEST_F(BatchWindowTest, CancelStopsAfterTheCurrentFileAndKeepsEveryWrittenFileWhole) {
  ScratchFolder folder;
  for (int i = 0; i < 6; ++i) WritePicture(folder.Path() / ("p" + std::to_string(i) + ".png"), 300, 200);
  Open(folder.Path(), BatchWindowSeams{{}, CancelAt(1, steps_), 1});
  window_->lblSelectAllClick();
  Run(50, 40);
  // A stopped run produces a summary even when no file failed, unlike a complete run without
  // failures.
  ASSERT_EQ(summaries_.size(), 1u);
  const BatchResult& result = summaries_[0];
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.total, 6);
  EXPECT_EQ(result.written, 2) << "the file in hand is finished";
  const fs::path output = folder.Path() / "resized to 50x40";
  EXPECT_EQ(FileNames(output), (std::set<std::string>{"p0.png", "p1.png"}));
  ExpectOnlyWholeResults(output, 50, 40);
}

// How many files are finished when the stop takes effect depends on timing, so the count is only
// bounded: at least two, but not all six.
TEST_F(BatchWindowTest, ClosingTheProgramDuringARunStopsAfterTheFilesInHand) {
  ScratchFolder folder;
  for (int i = 0; i < 6; ++i) WritePicture(folder.Path() / ("p" + std::to_string(i) + ".png"), 300, 200);
  bool asked = false;
  Open(folder.Path(), BatchWindowSeams{{},
                                       [&](const JobStep& step) {
                                         // What the main window's close does.
                                         if (step.item == 2 && !asked) {
                                           // Later steps of the same item must not ask again.
                                           asked = true;
                                           lock_.RequestStop();
                                         }
                                       },
                                       2});
  window_->lblSelectAllClick();
  Run(50, 40);
  ASSERT_EQ(summaries_.size(), 1u);
  EXPECT_TRUE(summaries_[0].stopped);
  EXPECT_LT(summaries_[0].written, 6);
  EXPECT_GE(summaries_[0].written, 2);
  ExpectOnlyWholeResults(folder.Path() / "resized to 50x40", 50, 40);
}

TEST_F(BatchWindowTest, ClosingTheWindowDuringARunLetsTheRunEndAndThenReleasesTheWindow) {
  ScratchFolder folder;
  for (int i = 0; i < 4; ++i) WritePicture(folder.Path() / ("p" + std::to_string(i) + ".png"), 300, 200);
  Open(folder.Path());
  // The window deletes itself later, so the unique_ptr has to give it up or it would be deleted
  // twice. The QPointer turns null on deletion, which is what the test watches.
  QPointer<TfrmMultiResize> window = window_.release();
  window->show();
  window->lblSelectAllClick();
  // Clicked directly, because Run would wait for the end and leave nothing to close.
  window->lblResizeImagesClick();
  ASSERT_TRUE(window->RunInProgress());
  window->close();
  window->ReleaseWhenIdle();
  EXPECT_FALSE(window.isNull()) << "alive until the run's completion";
  lock_.WaitUntilFree();
  // The deletion may still need the event loop after the lock is free, so events are processed
  // until the pointer is null.
  test::ProcessUntil([&window] { return window.isNull(); });
  EXPECT_TRUE(window.isNull());
  // No size was typed, so the defaults name the folder. All four files are there: closing the
  // window does not cancel the run.
  EXPECT_EQ(FileNames(folder.Path() / "resized to 1024x768").size(), 4u);
}

TEST_F(BatchWindowTest, WritesTheSameBytesAsTheCommandLineTool) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.png", 90, 70);
  WritePicture(folder.Path() / "b.jpg", 120, 80);
  WritePicture(folder.Path() / "c.bmp", 33, 77);
  Open(folder.Path());
  // Must be the same filter as the lanczos3 passed to the tool below, or the bytes would differ.
  window_->cbResizeMethod->setCurrentIndex(6);  // Lanczos
  window_->lblSelectAllClick();
  Run(37, 23);
  // The tool writes the same file names, so it gets a folder of its own beside the window's
  // results.
  const fs::path tool = folder.Path() / "tool";
  fs::create_directories(tool);
  const test::ToolRun run = test::RunTool(
      {"resize", "-q", "-W", "37", "-H", "23", "-f", "lanczos3", "-o", tool.string(),
       (folder.Path() / "a.png").string(), (folder.Path() / "b.jpg").string(), (folder.Path() / "c.bmp").string()},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"a.png", "b.jpg", "c.bmp"}) {
    // Equal bytes cover more than the pixels: the encoder settings and the metadata have to agree
    // as well.
    EXPECT_EQ(test::ReadFileBytes(folder.Path() / "resized to 37x23" / name), test::ReadFileBytes(tool / name)) << name;
  }
}

}  // namespace
}  // namespace vorn
