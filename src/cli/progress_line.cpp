/*
 * Erases and repaints one status line on standard error; the public calls and the destructor take
 * the mutex and the private helpers do not, so Redraw and Clear may run only with it held.
 */
#include "cli/progress_line.h"

#include <cstdio>
#include <iostream>

namespace vorn::cli {

ProgressLine::ProgressLine(int total, bool enabled)
    : total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
  std::lock_guard lock(mutex_);
  Clear();
}

void ProgressLine::Started(const std::string& file) {
  std::lock_guard lock(mutex_);
  current_ = file;
  Redraw();
}

void ProgressLine::Finished() {
  std::lock_guard lock(mutex_);
  ++done_;
  Redraw();
}

void ProgressLine::Message(const std::string& line) {
  std::lock_guard lock(mutex_);
  Clear();
  // With the display disabled the text is still printed; only the erase and the redraw around it
  // do nothing.
  std::cerr << line << '\n' << std::flush;
  Redraw();
}

void ProgressLine::Redraw() {
  if (!enabled_) return;
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count();
  char elapsed[32];
  // Minutes are not split into hours: 3725 seconds shows as 62:05.
  std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  std::cerr << "\r\033[K[" << done_ << "/" << total_ << "] " << elapsed << "  " << current_ << std::flush;
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!enabled_ || !drawn_) return;
  std::cerr << "\r\033[K" << std::flush;
  drawn_ = false;
}

}  // namespace vorn::cli
