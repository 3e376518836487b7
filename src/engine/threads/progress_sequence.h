// Replays a pass's per-unit progress values in order as units finish, so a
// pass split over threads reports exactly the values its plain loop would,
// from the calling thread, never decreasing.
#pragma once

#include "engine/bitmap/pixel_kind.h"

namespace vorn {

class ProgressSequence {
 public:
  ProgressSequence(const TIEProgressEvent& progress, void* sender) : progress_(progress), sender_(sender) {}

  // Reports valueOf(u) for every unit u below `finished` not reported yet.
  template <typename ValueOf>
  void ReportUpTo(int finished, ValueOf valueOf) {
    if (!progress_) {
      reported_ = finished;
      return;
    }
    for (; reported_ < finished; ++reported_) progress_(sender_, valueOf(reported_));
  }

 private:
  const TIEProgressEvent& progress_;
  void* sender_;
  int reported_ = 0;
};

}  // namespace vorn
