#include "engine/kernel/kernel_row_stream.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/kernel/kernel_axes.h"
#include "engine/kernel/kernel_fused_passes.h"
#include "engine/rows/kernel_colour_across.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/row_copy.h"
#include "engine/rows/vector_level.h"
#include "engine/taps/kernel_filters.h"

namespace vorn {
namespace {

constexpr int kChannels = 3;

// The rows one destination row reads down, as the resampler reads them:
// short lists (run row by row) leave out their weight 0 taps, long ones
// (run over the whole intermediate image) read every tap of the list.
struct ListsDown {
  const KernelAxis& axis;
  bool skipsZeroWeights;

  template <class Visit>
  void ForEachTap(int y, const Visit& visit) const {
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(axis.taps);
    const size_t end = base + static_cast<size_t>(axis.length[static_cast<size_t>(y)]);
    for (size_t t = base; t < end; ++t) {
      if (skipsZeroWeights && axis.weight[t] == 0) continue;
      visit(axis.index[t], axis.weight[t]);
    }
  }
};

// When each destination row can be made, and how deep the band must be.
struct BandPlan {
  std::vector<int> readyAfter;  // per destination row: the source row after which it is made (-1: at once)
  std::vector<char> read;       // per source row: whether any list reads it
  int depth = 1;
};

BandPlan PlanBand(const ListsDown& down, int sourceHeight) {
  BandPlan plan;
  plan.readyAfter.resize(static_cast<size_t>(down.axis.count));
  plan.read.assign(static_cast<size_t>(sourceHeight), 0);
  // Rows are made in order, so a row waits for every earlier one too.
  int ready = -1;
  for (int y = 0; y < down.axis.count; ++y) {
    int lowest = INT_MAX, highest = -1;
    down.ForEachTap(y, [&](int row, std::int16_t) {
      lowest = std::min(lowest, row);
      highest = std::max(highest, row);
      plan.read[static_cast<size_t>(row)] = 1;
    });
    ready = std::max(ready, highest);
    plan.readyAfter[static_cast<size_t>(y)] = ready;
    if (highest >= 0) plan.depth = std::max(plan.depth, ready - lowest + 1);
  }
  return plan;
}

}  // namespace

// Source row r across is held in slot r % depth: by the time row r + depth
// arrives, no destination row still to be made reads row r.
class KernelRowStream::Band {
 public:
  Band(int sourceWidth, int sourceHeight, TResampleFilter filter, TIEBitmap& dest, int width, int height)
      : sourceHeight_(sourceHeight),
        axes_(PrepareKernelAxes(sourceWidth, sourceHeight, width, height, KernelFilterFor(filter))),
        down_{axes_.down, axes_.down.longest <= kLongestFusedList},
        plan_(PlanBand(down_, sourceHeight)),
        across_(axes_.across, sourceWidth),
        kernels_(KernelRowsFor(ActiveSimdLevel())),
        dest_(dest),
        bytes_(width * kChannels),
        scratch_(across_.ScratchBytes()),
        held_(static_cast<size_t>(plan_.depth) * static_cast<size_t>(bytes_)) {
    dest_.Allocate(width, height, ieRGB24);
    MakeReadyRows();
  }

  void Push(const std::uint8_t* row) {
    if (pushed_ >= sourceHeight_) return;
    if (plan_.read[static_cast<size_t>(pushed_)]) across_.Run(row, scratch_.data(), Slot(pushed_), kernels_);
    ++pushed_;
    MakeReadyRows();
  }

  int Pushed() const { return pushed_; }
  bool Complete() const { return made_ == axes_.down.count; }
  int Depth() const { return plan_.depth; }

 private:
  std::uint8_t* Slot(int row) {
    return held_.data() + static_cast<size_t>(row % plan_.depth) * static_cast<size_t>(bytes_);
  }

  void MakeReadyRows() {
    const RowAccessScope writeOnly(dest_, ieRowWrite);
    while (made_ < axes_.down.count && plan_.readyAfter[static_cast<size_t>(made_)] < pushed_) MakeRow(made_++);
    dest_.FlushRows();
    if (Complete()) FenceStreamedRows();
  }

  void MakeRow(int y) {
    rows_.clear();
    weights_.clear();
    down_.ForEachTap(y, [&](int row, std::int16_t weight) {
      rows_.push_back(Slot(row));
      weights_.push_back(weight);
    });
    std::uint8_t* out = dest_.Row(y);
    if (rows_.size() == 1) {
      CopyRow(out, rows_[0], bytes_, RowWrite::kStreamed);  // w x v / w is v
      return;
    }
    kernels_.vertical(rows_.data(), weights_.data(), static_cast<int>(rows_.size()),
                      axes_.down.weightTotal[static_cast<size_t>(y)], axes_.down.reciprocal[static_cast<size_t>(y)],
                      out, bytes_, RowWrite::kStreamed);
  }

  int sourceHeight_;
  KernelAxes axes_;
  ListsDown down_;
  BandPlan plan_;
  ColourAcross across_;
  const KernelRowKernels& kernels_;
  TIEBitmap& dest_;
  int bytes_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> held_;
  std::vector<const std::uint8_t*> rows_;
  std::vector<std::int16_t> weights_;
  int pushed_ = 0;
  int made_ = 0;
};

bool KernelRowStream::Covers(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter) {
  const bool kernelFilter = filter >= rfTriangle && filter <= rfLinear;
  const bool sizes = sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0;
  return kernelFilter && sizes && !(sourceWidth == 1 && sourceHeight == 1);
}

KernelRowStream::KernelRowStream(int sourceWidth, int sourceHeight, TResampleFilter filter, TIEBitmap& dest, int width,
                                 int height)
    : band_(std::make_unique<Band>(sourceWidth, sourceHeight, filter, dest, width, height)) {}

KernelRowStream::~KernelRowStream() = default;

void KernelRowStream::Push(const std::uint8_t* row) { band_->Push(row); }
int KernelRowStream::RowsPushed() const { return band_->Pushed(); }
bool KernelRowStream::Complete() const { return band_->Complete(); }
int KernelRowStream::BandRows() const { return band_->Depth(); }

}  // namespace vorn
