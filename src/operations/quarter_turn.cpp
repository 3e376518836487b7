#include "operations/pixel_access.h"
#include "operations/rotation_paths.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

// Output row dy of a turned W x H image is source column W - 1 - dy read top
// to bottom (counterclockwise) or source column dy read bottom to top
// (clockwise).
template <typename Pixels>
void TurnRows(const TAllRows& in, int width, int height, TIEBitmap& result, bool clockwise) {
  for (int dy = 0; dy < width; ++dy) {
    std::uint8_t* out = result.Row(dy);
    if (clockwise) {
      for (int dx = 0; dx < height; ++dx) Pixels::Copy(in.Row(height - 1 - dx), dy, out, dx);
    } else {
      for (int dx = 0; dx < height; ++dx) Pixels::Copy(in.Row(dx), width - 1 - dy, out, dx);
    }
  }
}

using TTurnRows = void (*)(const TAllRows&, int, int, TIEBitmap&, bool);

TTurnRows TurnRowsFor(int bitCount) {
  switch (bitCount) {
    case 1: return TurnRows<TBitPixels>;
    case 8: return TurnRows<TBytePixels<1>>;
    case 16: return TurnRows<TBytePixels<2>>;
    case 24: return TurnRows<TBytePixels<3>>;
    case 32: return TurnRows<TBytePixels<4>>;
    case 48: return TurnRows<TBytePixels<6>>;
    default: return nullptr;
  }
}

}  // namespace

void QuarterTurn(TIEBitmap& source, TIEBitmap& result, bool clockwise) {
  const TTurnRows turn = TurnRowsFor(source.BitCount());
  const int width = source.Width(), height = source.Height();
  result.Allocate(height, width, source.Kind());
  if (turn == nullptr || width <= 0 || height <= 0) return;
  const TAllRows in(source);
  RowAccessScope writeOnly(result, ieRowWrite);
  turn(in, width, height, result, clockwise);
  result.FlushRows();
  for (int i = 0; i < source.PaletteLength(); ++i) result.SetPaletteEntry(i, source.GetPaletteEntry(i));
}

}  // namespace vorn
