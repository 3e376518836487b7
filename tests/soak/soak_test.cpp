// Long runs that would show a leak: the batch worker over 2,000 files (a
// tenth damaged, a few targets that cannot be written) and 500 resize jobs
// with undo steps in the window, offscreen. At every tenth of a run the
// process's resident memory (now and peak), its open file descriptors and
// the temporary files are printed; none may grow after the first tenth.
// Not part of the test suite (it takes minutes): scripts/soak runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSignalSpy>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "operations/io/image_io.h"
#include "resize/batch/batch_worker.h"
#include "resize/resize_install.h"
#include "resize/resize_job.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_pages.h"
#include "shell/gui_test_support.h"
#include "shell/jobs/command_lock.h"
#include "shell/temp_folder.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

struct Sample {
  long rssKb = 0;
  long peakKb = 0;
  int descriptors = 0;
  int tempFiles = 0;
};

long StatusField(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const std::string text = path.string();
  const std::string root = folder.string();
  return text.size() >= root.size() && text.compare(0, root.size(), root) == 0;
}

int CountFiles(const fs::path& folder, const fs::path& skipped) {
  std::error_code error;
  int count = 0;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (Inside(it->path(), skipped)) {
      it.disable_recursion_pending();
    } else if (it->is_regular_file(error)) {
      ++count;
    }
  }
  return count;
}

// Open descriptors but those of the pictures being read or written at this
// moment (inside `workFolder`): those come and go with the files in hand.
int CountDescriptors(const fs::path& workFolder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && !Inside(target, workFolder) && !Inside(target, "/proc/")) ++count;
  }
  return count;
}

// Where temporary files could be left: the program's temporary folder, and
// the system's (scripts/soak gives the run one of its own), apart from the
// test's folder inside it.
struct TempFolders {
  fs::path program;
  fs::path system;
  fs::path test;
};

// `workFolder` holds the run's own pictures: their descriptors come and go
// with the files in hand.
Sample Measure(const TempFolders& temps, const fs::path& workFolder) {
  Sample sample{StatusField("VmRSS"), StatusField("VmHWM"), CountDescriptors(workFolder), 0};
  sample.tempFiles = CountFiles(temps.program, workFolder) + CountFiles(temps.system, temps.test);
  return sample;
}

// Prints the table and checks that nothing grew after the first tenth.
// Resident memory may move within `slackKb` (allocator pages, caches).
void ReportAndCheck(const std::string& what, const std::vector<Sample>& samples, long slackKb) {
  std::printf("\n%s\n%8s %10s %10s %6s %6s\n", what.c_str(), "done", "rss MB", "peak MB", "fds", "temps");
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::printf("%7zu%% %10.1f %10.1f %6d %6d\n", (i + 1) * 10, samples[i].rssKb / 1024.0, samples[i].peakKb / 1024.0,
                samples[i].descriptors, samples[i].tempFiles);
  }
  std::fflush(stdout);
  ASSERT_GE(samples.size(), 2u);
  const Sample& first = samples.front();
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_LE(samples[i].rssKb, first.rssKb + slackKb) << what << " at " << (i + 1) * 10 << "%";
    EXPECT_LE(samples[i].peakKb, first.peakKb + slackKb) << what << " at " << (i + 1) * 10 << "%";
    EXPECT_LE(samples[i].descriptors, first.descriptors) << what << " at " << (i + 1) * 10 << "%";
    EXPECT_LE(samples[i].tempFiles, first.tempFiles) << what << " at " << (i + 1) * 10 << "%";
  }
}

void SavePicture(const fs::path& file, int width, int height) {
  TIEBitmap image;
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [](int x, int y) {
    return RgbTriple{std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t(x ^ y)};
  });
  TImageIO(&image).SaveToFile(file.string());
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SoakFolder {
  std::vector<std::string> files;
  std::set<std::string> good;        // file names that must be written
  std::set<std::string> damaged;     // full paths that must be reported
  std::set<std::string> unwritable;  // full paths whose target is a folder
};

// 2,000 files: small JPEG, PNG and BMP photos, a large JPEG every 100th
// file, every 10th damaged (cut short or not a picture at all), and every
// 400th good one with a folder standing where its result would go.
SoakFolder MakeSoakFolder(const fs::path& folder, const fs::path& output) {
  const fs::path prototypes = folder / "prototypes";
  fs::create_directories(prototypes);
  fs::create_directories(output);
  SavePicture(prototypes / "small.jpg", 640, 480);
  SavePicture(prototypes / "small.png", 320, 240);
  SavePicture(prototypes / "small.bmp", 160, 120);
  SavePicture(prototypes / "large.jpg", 4000, 3000);
  const std::string cut = Bytes(prototypes / "small.jpg").substr(0, 600);
  const fs::path source = folder / "photos";
  fs::create_directories(source);
  SoakFolder soak;
  for (int i = 0; i < 2000; ++i) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "p%04d", i);
    fs::path file;
    if (i % 10 == 9) {
      file = source / (std::string(stem) + (i % 20 == 9 ? ".jpg" : ".png"));
      std::ofstream(file, std::ios::binary) << (i % 20 == 9 ? cut : std::string("not a picture at all"));
      soak.damaged.insert(file.string());
    } else {
      const char* kinds[] = {"small.jpg", "small.png", "small.bmp"};
      const std::string prototype = i % 100 == 50 ? "large.jpg" : kinds[i % 3];
      file = source / (stem + fs::path(prototype).extension().string());
      fs::copy_file(prototypes / prototype, file);
      if (i % 400 == 200) {
        fs::create_directories(output / file.filename());
        soak.unwritable.insert(file.string());
      } else {
        soak.good.insert(file.filename().string());
      }
    }
    soak.files.push_back(file.string());
  }
  return soak;
}

class Soak : public MainWindowTest {};

TEST_F(Soak, TheBatchWorkerOverTwoThousandFiles) {
  const fs::path output = Folder("batch/out");
  const SoakFolder soak = MakeSoakFolder(Folder("batch/soak"), output);
  const TempFolders temps{GetTempFolder(), fs::temp_directory_path(), Folder("")};
  const fs::path work = Folder("batch");
  const int count = static_cast<int>(soak.files.size());
  std::vector<Sample> samples;
  int nextTenth = 1;
  CommandLock lock;
  auto worker = std::make_unique<thVornMultiResize>(BatchRequest{soak.files, 300, 200, rfLanczos3, output.string(), 2});
  thVornMultiResize* run = worker.get();
  BatchResult result;
  JobOptions options;
  options.name = "Soak";
  options.onStep = [&](const JobStep& step) {
    if (nextTenth <= 9 && step.item + 1 >= nextTenth * count / 10) {
      samples.push_back(Measure(temps, work));
      ++nextTenth;
    }
  };
  BackgroundJob::Start(lock, std::move(worker), options, [&](const JobOutcome&) { result = run->Result(); });
  lock.WaitUntilFree();
  samples.push_back(Measure(temps, work));

  std::set<std::string> failed;
  for (const BatchFailure& failure : result.failures) failed.insert(failure.file);
  std::set<std::string> expectedFailures = soak.damaged;
  expectedFailures.insert(soak.unwritable.begin(), soak.unwritable.end());
  EXPECT_EQ(failed, expectedFailures) << "every damaged file and unwritable target reported, nothing else";
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_regular_file()) written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, soak.good) << "every good file written, once, under its own name";
  EXPECT_EQ(result.written, static_cast<int>(soak.good.size()));
  std::printf("\nbatch: %d files, %d written, %zu failed (%zu damaged, %zu unwritable)\n", count, result.written,
              result.failures.size(), soak.damaged.size(), soak.unwritable.size());
  ReportAndCheck("batch worker, 2,000 files", samples, 32 * 1024);
}

TEST_F(Soak, FiveHundredResizeJobsAndUndoStepsInTheWindow) {
  const ResizeParts parts = InstallResize(*window);
  const std::string source = Folder("photo.ppm");
  WritePpm(source, 400, 300, [](int x, int y) { return unsigned((x * 255 / 400) << 16 | (y * 255 / 300) << 8 | 77); });
  ASSERT_TRUE(window->Document().LoadImageFile(source));
  const TempFolders temps{GetTempFolder(), fs::temp_directory_path(), Folder("")};
  const fs::path work = Folder("photo.ppm");
  std::vector<Sample> samples;
  constexpr int kJobs = 500;
  for (int i = 0; i < kJobs; ++i) {
    const int width = 300 + (i % 7) * 20;
    window->Document().SetTargetSize(width, width * 3 / 4);
    QSignalSpy finished(parts.job, &ResizeJob::finished);
    window->Pages().lblGoResize->clicked();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000)) << "job " << i;
    // Each job is undone, so the history's files stay as many as they were:
    // any that remain are left behind, not kept.
    window->UndoClick();
    if ((i + 1) % (kJobs / 10) == 0) samples.push_back(Measure(temps, work));
  }
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().toStdString());
  EXPECT_EQ(window->View().Bitmap().Width(), 400) << "every job undone";
  ReportAndCheck("window, 500 resize jobs and undo steps", samples, 32 * 1024);
}

}  // namespace
}  // namespace vorn::test
