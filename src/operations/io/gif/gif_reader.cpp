/*
 * Decodes the first frame of a GIF onto a bitmap the size of the logical screen and counts the
 * frames that follow. ReadGif walks the records in file order: a control block met before the
 * first frame is kept, and DecodeFirstFrame uses it to settle colours and alpha before it places
 * the lines. Trouble before the first image descriptor has been read throws, while a line that
 * cannot be decoded goes to ctx.Fail and leaves the rows already stored.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/gif/gif_parts.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// UserData is the pointer given to DGifOpen, so it must be an IOInput. giflib takes a count below
// `length` as a read error, which is how a file cut short is noticed.
int ReadFromInput(GifFileType* gif, GifByteType* data, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(static_cast<IOInput*>(gif->UserData)->Read(data, static_cast<std::size_t>(length)));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string GifError(GifFileType* gif) {
  const char* text = GifErrorString(gif->Error);
  return std::string("GIF: ") + (text != nullptr ? text : "decoding error");
}

struct FrameInfo {
  const ColorMapObject* colours = nullptr;
  int transparent = NO_TRANSPARENT_COLOR;  // a valid index or none
  bool alpha = false;
};

// A frame without any colour table is shown in grey levels.
RgbTriple ColourOf(const FrameInfo& frame, int index) {
  if (frame.colours == nullptr) {
    const auto level = static_cast<std::uint8_t>(index);
    return RgbTriple{level, level, level};
  }
  // Pixel data may hold indices past a short table: index 5 with 4 colours gives a default
  // RgbTriple instead of a read beyond Colors.
  if (index >= frame.colours->ColorCount) return RgbTriple{};
  const GifColorType& c = frame.colours->Colors[index];
  return RgbTriple{c.Blue, c.Green, c.Red};
}

FrameInfo DescribeFrame(GifFileType* gif, const GraphicsControlBlock& control) {
  FrameInfo frame;
  // The frame's own colour table wins over the one of the screen.
  frame.colours = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
  const int colourCount = frame.colours != nullptr ? frame.colours->ColorCount : 256;
  // A transparent index outside the table is dropped, so FillParams can look up its colour without
  // another check.
  if (control.TransparentColor >= 0 && control.TransparentColor < colourCount) {
    frame.transparent = control.TransparentColor;
  }
  const GifImageDesc& image = gif->Image;
  // A frame 10 wide at left 2 on a screen 12 wide leaves columns 0 and 1 bare, so alpha is needed
  // even without a transparent colour.
  const bool coversScreen = image.Left <= 0 && image.Top <= 0 && image.Left + image.Width >= gif->SWidth &&
                            image.Top + image.Height >= gif->SHeight;
  frame.alpha = frame.transparent != NO_TRANSPARENT_COLOR || !coversScreen;
  return frame;
}

void FillParams(GifFileType* gif, const FrameInfo& frame, TIOParamsVals& params) {
  params.BitsPerSample = frame.colours != nullptr ? frame.colours->BitsPerPixel : 8;
  params.SamplesPerPixel = 1;
  params.GIF_Interlaced = gif->Image.Interlace;
  params.GIF_Transparent = frame.transparent != NO_TRANSPARENT_COLOR;
  if (params.GIF_Transparent) params.GIF_TranspColor = ColourOf(frame, frame.transparent);
}

void StoreLine(TIEBitmap& bitmap, const FrameInfo& frame, const GifImageDesc& image,
               const std::vector<GifPixelType>& line, int y) {
  std::uint8_t* row = bitmap.Row(y);
  for (int i = 0; i < image.Width; ++i) {
    const int x = image.Left + i;
    // A frame may reach beyond the screen; the pixels outside are dropped.
    if (x < 0 || x >= bitmap.Width()) continue;
    const RgbTriple colour = ColourOf(frame, line[static_cast<std::size_t>(i)]);
    row[3 * x] = colour.b;
    row[3 * x + 1] = colour.g;
    row[3 * x + 2] = colour.r;
  }
  if (!frame.alpha) return;
  std::uint8_t* alpha = bitmap.Alpha().Row(y);
  for (int i = 0; i < image.Width; ++i) {
    const int x = image.Left + i;
    if (x >= 0 && x < bitmap.Width()) alpha[x] = line[static_cast<std::size_t>(i)] == frame.transparent ? 0 : 255;
  }
}

void DecodeFirstFrame(IOReadContext& ctx, GifFileType* gif, const GraphicsControlBlock& control) {
  const FrameInfo frame = DescribeFrame(gif, control);
  FillParams(gif, frame, ctx.Params());
  TIEBitmap& bitmap = ctx.Bitmap();
  // Everything starts see-through and StoreLine raises what the frame covers to 255, so bare areas
  // need no further step.
  if (frame.alpha) bitmap.Alpha().Fill(0);
  const GifImageDesc& image = gif->Image;
  if (image.Width <= 0 || image.Height <= 0) return;
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  const std::vector<int> order = GifRowOrder(image.Height, image.Interlace);
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Lines come in stored order and `order` gives their place. Those above or below the screen
    // are decoded too, because the lines share one compressed stream.
    if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) {
      ctx.Fail(GifError(gif));
      return;
    }
    const int y = image.Top + order[i];
    if (y >= 0 && y < bitmap.Height()) StoreLine(bitmap, frame, image, line, y);
    ctx.ReportRows(static_cast<std::int64_t>(i) + 1, image.Height);
  }
}

// Reads an extension; the graphic control block before the first frame
// gives its transparent colour.
bool ReadExtension(GifFileType* gif, bool beforeFirstFrame, GraphicsControlBlock& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // The first byte of a block is its length and a control block needs four bytes after it. If
  // several come before the frame, the last one that can be decoded holds.
  if (code == GRAPHICS_EXT_FUNC_CODE && beforeFirstFrame && block != nullptr && block[0] >= 4) {
    DGifExtensionToGCB(block[0], block + 1, &control);
  }
  // The remaining sub-blocks must be read up to the null that ends them, or the next record type
  // would be taken from their data.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Steps over the compressed blocks of a frame without unpacking them, which is enough for
// counting.
bool SkipFrameData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

}  // namespace

void ReadGif(IOReadContext& ctx) {
  int error = 0;
  GifHandle gif(DGifOpen(&ctx.Input(), ReadFromInput, &error));
  if (!gif) throw IOCodecError(std::string("GIF: ") + GifErrorString(error));
  if (gif->SWidth <= 0 || gif->SHeight <= 0) throw IOCodecError("GIF screen size is not valid");
  // The screen is the announced size, whatever happens to the frame.
  ctx.AllocateImage(gif->SWidth, gif->SHeight, ieRGB24);
  GraphicsControlBlock control{};
  // Zero would be a valid colour index, so "none" has to be set explicitly.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  int frames = 0;
  // After the first frame the rest of the file is only counted; damage
  // there does not spoil the picture already read.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    bool ok = DGifGetRecordType(gif.get(), &type) != GIF_ERROR;
    if (ok && type == IMAGE_DESC_RECORD_TYPE) {
      ok = DGifGetImageDesc(gif.get()) != GIF_ERROR;
      if (ok && frames++ == 0) {
        DecodeFirstFrame(ctx, gif.get(), control);
        // The input now stands somewhere inside the frame's data, so no further record can be
        // found and the count stays at 1.
        if (ctx.Failed()) break;
      } else if (ok) {
        ok = SkipFrameData(gif.get());
      }
    } else if (ok && type == EXTENSION_RECORD_TYPE) {
      ok = ReadExtension(gif.get(), frames == 0, control);
    }
    if (!ok || type == TERMINATE_RECORD_TYPE) {
      if (frames == 0) throw IOCodecError(ok ? "the GIF file holds no image" : GifError(gif.get()));
      break;
    }
  }
  ctx.Params().ImageCount = frames;
}

}  // namespace vorn
