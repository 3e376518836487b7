/*
 * Builds the contributor lists of both axes and turns each into a KernelAxis. Small jobs run one
 * axis after the other; larger ones treat both axes as a single row of dw + dh lists, which
 * threads build in pieces, and the pieces are then joined in order before the two axes are
 * prepared side by side.
 */
#include "engine/kernel/kernel_axes.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/taps/contributors.h"
#include "engine/threads/engine_threads.h"
#include "engine/threads/helper_threads.h"
#include "engine/threads/row_bands.h"

namespace vorn {
namespace {

// Lists of both axes counted in a row, those across first.
struct ListPiece {
  // Position in the combined row, so down lists start at dw.
  int first;
  ContributorLists lists;
};

class AxisLists {
 public:
  AxisLists(int sw, int sh, int dw, int dh, const KernelFilter& filter)
      : sw_(sw), sh_(sh), dw_(dw), dh_(dh), filter_(filter) {}

  int Count() const { return dw_ + dh_; }

  // Builds lists [first, end) of the row; any thread.
  void Build(int first, int end) {
    std::vector<ListPiece> built;
    // A band may straddle both axes: with dw = 100, band [90, 120) gives across lists 90 to 99 and
    // down lists 0 to 19.
    if (first < dw_) built.push_back({first, BuildContributors(sw_, dw_, filter_, first, std::min(end, dw_))});
    if (end > dw_) {
      const int from = std::max(first, dw_);
      built.push_back({from, BuildContributors(sh_, dh_, filter_, from - dw_, end - dw_)});
    }
    // Taken only once the lists are built, so threads wait just for the moves.
    std::lock_guard lock(mutex_);
    for (ListPiece& piece : built) pieces_.push_back(std::move(piece));
  }

  // The pieces joined in order, once every list is built.
  void Join(ContributorLists& across, ContributorLists& down) {
    // Bands may finish in any order, while appending needs ascending lists; sorting restores that.
    std::sort(pieces_.begin(), pieces_.end(), [](const ListPiece& a, const ListPiece& b) { return a.first < b.first; });
    for (const ListPiece& piece : pieces_) AppendContributors(piece.first < dw_ ? across : down, piece.lists);
  }

 private:
  int sw_, sh_, dw_, dh_;
  const KernelFilter& filter_;
  std::mutex mutex_;
  std::vector<ListPiece> pieces_;
};

}  // namespace

KernelAxes PrepareKernelAxes(int sw, int sh, int dw, int dh, const KernelFilter& filter) {
  KernelAxes axes;
  if (!SideBySidePays(static_cast<long long>(dw) + dh)) {
    axes.across = PrepareKernelAxis(BuildContributors(sw, dw, filter), sw);
    axes.down = PrepareKernelAxis(BuildContributors(sh, dh, filter), sh);
    return axes;
  }
  AxisLists lists(sw, sh, dw, dh, filter);
  RunRowBands(
      lists.Count(), EngineThreads(), [&lists](int first, int end) { lists.Build(first, end); }, [](int) {});
  ContributorLists across, down;
  lists.Join(across, down);
  // Each task reads its own lists and writes its own member, so they need no lock.
  RunSideBySide(
      true, [&] { axes.across = PrepareKernelAxis(across, sw); }, [&] { axes.down = PrepareKernelAxis(down, sh); });
  return axes;
}

}  // namespace vorn
