#include <algorithm>
#include <cstring>
#include <vector>

#include "operations/pixel_access.h"
#include "operations/rotation_paths.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

// Output rows are built this many at a time, so each source row is read
// once per band along neighbouring pixels instead of once per output row.
constexpr int kBandRows = 32;

struct TurnGeometry {
  const AllRows& in;
  int width = 0;  // of the source
  int height = 0;
  bool clockwise = false;
};

// Output row dy of a turned W x H image is source column W - 1 - dy read top
// to bottom (counterclockwise) or source column dy read bottom to top
// (clockwise).
template <typename Pixels>
void TurnBand(const TurnGeometry& turn, int firstRow, int rows, std::uint8_t* band, std::size_t rowLen) {
  for (int dx = 0; dx < turn.height; ++dx) {
    const std::uint8_t* src = turn.in.Row(turn.clockwise ? turn.height - 1 - dx : dx);
    for (int b = 0; b < rows; ++b) {
      const int dy = firstRow + b;
      Pixels::Copy(src, turn.clockwise ? dy : turn.width - 1 - dy, band + static_cast<std::size_t>(b) * rowLen, dx);
    }
  }
}

template <typename Pixels>
void TurnRows(const TurnGeometry& turn, TIEBitmap& result) {
  const auto rowLen = static_cast<std::size_t>(result.RowLen());
  std::vector<std::uint8_t> band(rowLen * kBandRows, 0);
  for (int first = 0; first < turn.width; first += kBandRows) {
    const int rows = std::min(kBandRows, turn.width - first);
    TurnBand<Pixels>(turn, first, rows, band.data(), rowLen);
    for (int b = 0; b < rows; ++b)
      std::memcpy(result.Row(first + b), &band[static_cast<std::size_t>(b) * rowLen], rowLen);
  }
  result.FlushRows();
}

using TurnRowsFunction = void (*)(const TurnGeometry&, TIEBitmap&);

TurnRowsFunction TurnRowsFor(int bitCount) {
  switch (bitCount) {
    case 1: return TurnRows<BitSamples>;
    case 8: return TurnRows<ByteSamples<1>>;
    case 16: return TurnRows<ByteSamples<2>>;
    case 24: return TurnRows<ByteSamples<3>>;
    case 32: return TurnRows<ByteSamples<4>>;
    case 48: return TurnRows<ByteSamples<6>>;
    default: return nullptr;
  }
}

}  // namespace

void QuarterTurn(TIEBitmap& source, TIEBitmap& result, bool clockwise) {
  const TurnRowsFunction turnRows = TurnRowsFor(source.BitCount());
  const int width = source.Width(), height = source.Height();
  result.Allocate(height, width, source.Kind());
  if (turnRows == nullptr || width <= 0 || height <= 0) return;
  const AllRows in(source);
  RowAccessScope writeOnly(result, ieRowWrite);
  turnRows(TurnGeometry{in, width, height, clockwise}, result);
  for (int i = 0; i < source.PaletteLength(); ++i) result.SetPaletteEntry(i, source.GetPaletteEntry(i));
}

}  // namespace vorn
