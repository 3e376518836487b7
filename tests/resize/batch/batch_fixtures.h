// Folders of small pictures for the batch window's tests, and ways to wait
// for the window's background work without blocking its hand-offs.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "bitmap_test_util.h"
#include "operations/io/image_io.h"
#include "pool_drain.h"
#include "resize/batch/thumbnail_model.h"

namespace vorn::test {

namespace fs = std::filesystem;

inline QApplication& BatchApplication() {
  static int argc = 1;
  static char name[] = "batch_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp != nullptr ? nullptr : new QApplication(argc, argv);
  return app != nullptr ? *app : *static_cast<QApplication*>(QCoreApplication::instance());
}

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("vorn-batch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  QString QPath() const { return QString::fromStdString(path_.string()); }

 private:
  fs::path path_;
};

// A gradient picture of `width` x `height` saved as `file` (the extension
// picks the format) at `dpi`.
inline void WritePicture(const fs::path& file, int width, int height, int dpi = 150) {
  TIEBitmap image;
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [width, height](int x, int y) {
    return RgbTriple{std::uint8_t(x * 255 / std::max(1, width - 1)), std::uint8_t(y * 255 / std::max(1, height - 1)),
                     std::uint8_t((x + y) % 256)};
  });
  TImageIO io(&image);
  io.Params().DpiX = dpi;
  io.Params().DpiY = dpi;
  io.SaveToFile(file.string());
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Runs the event loop until `done` or five seconds have passed.
template <typename Condition>
bool ProcessUntil(Condition done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

inline bool WaitForThumbnails(const ThumbnailModel& model) {
  return ProcessUntil([&model] { return model.Settled(); });
}

}  // namespace vorn::test
