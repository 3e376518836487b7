// The batch worker on the job machinery: skipped files, the order of its
// progress steps, and the names of its output folders.
#include "resize/batch/batch_worker.h"

#include <gtest/gtest.h>

#include <set>

#include "batch_fixtures.h"
#include "cli/tool_runner.h"
#include "operations/io/failing_disk_util.h"
#include "resize/batch/batch_progress.h"
#include "resize/batch/batch_summary.h"
#include "resize/batch/thumbnail_maker.h"
#include "resize/files/resized_folder.h"
#include "shell/jobs/command_lock.h"

namespace vorn {
namespace {

using test::ScratchFolder;
using test::WritePicture;
namespace fs = std::filesystem;

// Runs the batch worker as a background job without any window and examines what it leaves behind.
// RunBatch gives each request its own lock, gathers the progress steps and the result in a record
// and returns it when the job is over; the tests then compare the record with the output folder.
// The remaining tests call smaller pieces directly: the progress logic with a fixed sequence of
// events, the naming of output folders, and the making of thumbnails.
struct RunRecord {
  BatchResult result;
  std::vector<JobStep> steps;
};

// Turns the asynchronous job into a plain call. The callbacks write into locals by reference, so
// the function must not return before the lock is free.
RunRecord RunBatch(BatchRequest request) {
  test::BatchApplication();
  CommandLock lock;
  RunRecord record;
  auto worker = std::make_unique<thVornMultiResize>(std::move(request));
  // Taken before the unique_ptr is moved into the job, since the worker is the only place the
  // result can be read from afterwards.
  thVornMultiResize* run = worker.get();
  JobOptions options;
  options.name = "Batch";
  options.onStep = [&record](const JobStep& step) { record.steps.push_back(step); };
  // The completion handler copies the result out while the job still keeps the worker alive.
  BackgroundJob::Start(lock, std::move(worker), options,
                       [&record, run](const JobOutcome&) { record.result = run->Result(); });
  lock.WaitUntilFree();
  return record;
}

// The two bad files stand between two good ones, so d.png is written only if the run carries on
// after both failures.
TEST(BatchWorker, ACorruptFileAndAMetafileAreSkippedWithTheirReasonsAndTheRunGoesOn) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "a.jpg", 60, 40);
  test::WriteBytes(folder.Path() / "b.jpg", "\xFF\xD8\xFF\xDB damaged beyond reading");
  // This one fails for lack of a writer for its format, which the reason checked below has to say.
  fs::copy_file(fs::path(VORN_TESTDATA) / "pillow/drawing.wmf", folder.Path() / "c.wmf");
  WritePicture(folder.Path() / "d.png", 50, 50);
  const fs::path output = folder.Path() / "out";
  BatchRequest request;
  for (const char* name : {"a.jpg", "b.jpg", "c.wmf", "d.png"})
    request.files.push_back((folder.Path() / name).string());
  request.newWidth = 30;
  request.newHeight = 20;
  request.outputFolder = output.string();

  const RunRecord run = RunBatch(request);

  std::set<std::string> written;
  // Lists every entry, so a temporary file left by a failed write would appear in the set. The
  // folder was not made by the test; the run has to create it.
  for (const auto& entry : fs::directory_iterator(output)) written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"a.jpg", "d.png"})) << "nothing for the two failures, no leftovers";
  EXPECT_EQ(run.result.written, 2);
  EXPECT_FALSE(run.result.stopped);
  ASSERT_EQ(run.result.failures.size(), 2u);
  // Failures keep the order of the request: b.jpg is entry 1 and c.wmf entry 2.
  EXPECT_EQ(run.result.failures[0].file, request.files[1]);
  EXPECT_EQ(run.result.failures[1].file, request.files[2]);
  EXPECT_NE(run.result.failures[1].reason.find("no writer"), std::string::npos) << run.result.failures[1].reason;
  const QString summary = BatchSummaryText(run.result);
  EXPECT_TRUE(summary.contains("2 of 4")) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QString::fromStdString(request.files[1])));
  EXPECT_TRUE(summary.contains(QString::fromStdString(request.files[2])));
}

TEST(BatchWorker, AFullDiskFailsTheFilesThatDoNotFitLeavesNoPartFileAndGoesOn) {
  ScratchFolder folder;
  std::vector<std::string> files;
  // The large result is in the middle, so c.jpg shows that the run continues after the failed
  // write.
  for (const char* name : {"a.jpg", "big.bmp", "c.jpg"}) {
    WritePicture(folder.Path() / name, 20, 20);
    files.push_back((folder.Path() / name).string());
  }
  const fs::path output = folder.Path() / "out";
  fs::create_directories(output);
  BatchRequest request{files, 400, 300, rfBSpline, output.string(), 1};
  RunRecord run;
  {
    // A 400x300 BMP is 360 KB; the two JPEGs of a gradient stay far below.
    test::TScopedFileSizeLimit limit(96 * 1024);
    // The limit covers only the run and is lifted at the closing brace; the sources were written
    // before it. 400 x 300 pixels of 3 bytes are 360000 bytes, against a limit of 98304.
    run = RunBatch(request);
  }
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(output)) written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"a.jpg", "c.jpg"})) << "no part of big.bmp, no temporary file";
  ASSERT_EQ(run.result.failures.size(), 1u);
  EXPECT_EQ(run.result.failures[0].file, files[1]);
  EXPECT_FALSE(run.result.failures[0].reason.empty());
  EXPECT_EQ(run.result.written, 2);
}

// What the window is shown, file by file: (0, 0) first; the file bar back
// at 100 of the previous file before a file's own reports; the whole-run
// bar never going back; (100, last) at the end.
TEST(BatchWorker, ProgressStepsFollowTheFilesInOrder) {
  struct Case {
    int files;
    int parallel;
  };
  // A single file checks that first and last item may both be 0; four files are run both singly
  // and in pairs, because the strict rule on file changes holds only for one at a time.
  for (const Case c : {Case{1, 1}, Case{4, 1}, Case{4, 2}}) {
    SCOPED_TRACE(testing::Message() << c.files << " files, " << c.parallel << " at once");
    ScratchFolder folder;
    BatchRequest request;
    for (int i = 0; i < c.files; ++i) {
      const fs::path file = folder.Path() / ("p" + std::to_string(i) + ".png");
      WritePicture(file, 200, 150);
      request.files.push_back(file.string());
    }
    request.newWidth = 80;
    request.newHeight = 60;
    request.outputFolder = (folder.Path() / "out").string();
    request.parallel = c.parallel;

    const std::vector<JobStep> steps = RunBatch(request).steps;

    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), (JobStep{0, 0, c.files - 1}));
    EXPECT_EQ(steps.back(), (JobStep{100, c.files - 1, c.files - 1}));
    std::set<int> itemsSeen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].lastItem, c.files - 1);
      EXPECT_GE(steps[i].percent, 0);
      EXPECT_LE(steps[i].percent, 100);
      if (i > 0) {
        EXPECT_NE(steps[i], steps[i - 1]) << "only changes are handed over";
        EXPECT_GE(steps[i].item, steps[i - 1].item) << "the whole-run bar never goes back";
      }
      // With two at once a newer file may take over the bars before the older one reaches 100, so
      // this is checked for single runs only. There, with four files, the first step of item 2
      // must follow {100, 1, 3}.
      if (i > 0 && steps[i].item != steps[i - 1].item && c.parallel == 1) {
        EXPECT_EQ(steps[i - 1], (JobStep{100, steps[i].item - 1, c.files - 1})) << "step " << i;
      }
      itemsSeen.insert(steps[i].item);
    }
    EXPECT_EQ(static_cast<int>(itemsSeen.size()), c.files) << "every file's reports are shown";
    if (c.parallel == 1) {
      // Reader, resampler and writer each run the file bar up.
      int climbs = 0;
      for (std::size_t i = 1; i < steps.size(); ++i) {
        // Each fall of the percentage within file 0 marks the start of another climb, so three
        // climbs show as at least two falls.
        if (steps[i].item == 0 && steps[i].percent < steps[i - 1].percent) ++climbs;
      }
      EXPECT_GE(climbs, 2) << "three climbs for the first file";
    }
  }
}

// Two at once: the later file in the list may be first to begin. The one
// behind it, beginning after, is the older file: it moves neither bar.
TEST(BatchProgress, AFileThatBeginsAfterTheOneBehindItMovesNeitherBar) {
  // The calls below come straight from the test's thread in a fixed order, so the overlap of two
  // files is reproduced without depending on timing.
  QObject context;
  std::vector<JobStep> steps;
  JobProgress progress(context, [&steps](const JobStep& step) { steps.push_back(step); });
  BatchProgress shown(progress, 3);

  shown.Started(1);
  shown.Started(0);
  // File 1 already holds the bars, so this report of the older file must leave no step; a {50, 0,
  // 2} would move the whole-run bar back.
  shown.Report(0, 50);
  // Repeats what is already shown, so no step is handed over.
  shown.Report(1, 0);
  shown.Report(1, 100);
  shown.Finished(0);
  shown.Finished(1);
  shown.Started(2);
  shown.Ended();

  // The file bar keeps its 100 when the last file begins and ends without a report of its own, so
  // {100, 2, 2} is the only step for file 2.
  const std::vector<JobStep> expected{{0, 0, 2}, {0, 1, 2}, {100, 1, 2}, {100, 2, 2}};
  EXPECT_EQ(steps, expected);
}

// The sources alternate between PNG and JPEG and differ in width, from 120 to 148, so results
// swapped between parallel files would not match.
TEST(BatchWorker, TwoAtOnceWriteTheSameBytesAsOneAtATime) {
  ScratchFolder folder;
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    const fs::path file = folder.Path() / ("p" + std::to_string(i) + (i % 2 ? ".jpg" : ".png"));
    WritePicture(file, 120 + i * 7, 90);
    files.push_back(file.string());
  }
  for (int parallel : {1, 2}) {
    BatchRequest request;
    request.files = files;
    request.newWidth = 41;
    request.newHeight = 29;
    request.filter = rfLanczos3;
    request.parallel = parallel;
    // The number of parallel files names the folder, so the two runs stay apart as "1" and "2".
    request.outputFolder = (folder.Path() / std::to_string(parallel)).string();
    // Makes sure both folders are complete before the files are compared pair by pair.
    EXPECT_EQ(RunBatch(request).result.written, 5);
  }
  for (const std::string& file : files) {
    const std::string name = fs::path(file).filename().string();
    EXPECT_EQ(test::ReadFileBytes(folder.Path() / "1" / name), test::ReadFileBytes(folder.Path() / "2" / name)) << name;
  }
}

// Fractions are cut towards zero, so -1.9 gives -1 and not -2, and values beyond the range of int
// end at its limits. A trailing slash or the root folder must not lead to a double slash.
TEST(BatchOutputFolder, NamesTheTruncatedSizeBesideTheSource) {
  struct Case {
    std::string source;
    double width, height;
    std::string expected;
  };
  const Case cases[] = {
      {"/photos", 800.7, 600.2, "/photos/resized to 800x600"},
      {"/photos/", 1024, 768, "/photos/resized to 1024x768"},
      {"/photos", -1.9, 600, "/photos/resized to -1x600"},
      {"/", 800, 600, "/resized to 800x600"},
      {"/photos/resized to 800x600", 800, 600, "/photos/resized to 800x600/resized to 800x600"},
      {"/photos", 1e12, -1e12, "/photos/resized to 2147483647x-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchOutputFolder(c.source, c.width, c.height), c.expected) << c.source << " " << c.width;
  }
}

TEST(Thumbnail, AJpegIsDecodedReducedButKnowsItsFullSize) {
  ScratchFolder folder;
  WritePicture(folder.Path() / "big.jpg", 1000, 800);
  TIEBitmap image;
  TImageIO io(&image);
  // Asks for a reduced decode that stays at or above 130: an eighth of 1000x800 would be 125x100,
  // so the decoder stops at a quarter, 250x200.
  io.Params().JPEG_DecodeAtLeast = 130;
  io.LoadFromFile((folder.Path() / "big.jpg").string());
  EXPECT_EQ(image.Width(), 250) << "a quarter: an eighth would be shorter than the box";
  EXPECT_EQ(image.Height(), 200);
  // The parameters keep the size of the picture in the file, although the decoded image is
  // smaller; a size caption can rely on that.
  EXPECT_EQ(io.Params().Width, 1000);
  EXPECT_EQ(io.Params().Height, 800);

  const Thumbnail thumbnail = MakeThumbnail((folder.Path() / "big.jpg").string(), 130);
  EXPECT_TRUE(thumbnail.readable);
  EXPECT_EQ(thumbnail.fullSize, QSize(1000, 800));
  // The height follows from the width: 800 x 130 / 1000 is 104.
  EXPECT_EQ(thumbnail.picture.size(), QSize(130, 104));
  // A file that does not exist gives a thumbnail marked unreadable, not an exception.
  EXPECT_FALSE(MakeThumbnail((folder.Path() / "missing.jpg").string(), 130).readable);
}

}  // namespace
}  // namespace vorn
