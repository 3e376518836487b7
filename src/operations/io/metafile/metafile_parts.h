// The parts of the metafile codec (metafile_module.cpp lists them): a
// Windows metafile (.wmf) is played by libwmf, an enhanced metafile (.emf)
// is turned into SVG by libemf2svg and drawn by librsvg. Both render at the
// size the file stores, taken at the screen's 96 DPI, with the larger side
// capped, onto the background colour. Both follow the codec contract of
// codec.h and are read only.
#pragma once

#include "operations/io/codec.h"

namespace vorn {

// The larger side of a rendered metafile; the other side follows in
// proportion.
inline constexpr int kMaxMetafileSide = 16000;
// The stored size is in physical units; it is shown at the screen's DPI.
inline constexpr double kMetafileScreenDpi = 96.0;
// What the picture is drawn on: the main window's view background.
inline constexpr RgbTriple kMetafileBackground{255, 255, 255};

struct MetafileSize {
  int width = 0;
  int height = 0;
};

// The stored size with the cap applied (integer division for the smaller
// side); throws IOCodecError when a side is not positive.
MetafileSize CappedMetafileSize(int width, int height);

// Allocates the buffer at `size`, filled with the background colour, and
// fills the parameters every metafile load gives.
void StartMetafileImage(IOReadContext& ctx, const MetafileSize& size);

void ReadWmf(IOReadContext& ctx);
void ReadEmf(IOReadContext& ctx);

}  // namespace vorn
