// The one-line progress display of `vorn resize` on a terminal: files done
// of total, the current file and the elapsed time. Thread-safe; silent when
// disabled. Messages printed through it do not tangle with the line.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace vorn::cli {

class ProgressLine {
 public:
  ProgressLine(int total, bool enabled);
  ~ProgressLine();

  void Started(const std::string& file);
  void Finished();
  // Prints a whole line on standard error above the progress line.
  void Message(const std::string& line);

 private:
  void Redraw();
  void Clear();

  std::mutex mutex_;
  const int total_;
  const bool enabled_;
  int done_ = 0;
  std::string current_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vorn::cli
