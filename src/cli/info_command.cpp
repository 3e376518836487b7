/*
 * Prints one JSON object per line on standard output for the files it can describe, and the
 * reasons for failures on standard error. RunInfo loads each file in turn, and InfoLine joins the
 * image's own properties with the parameters its reader recorded. A failed file does not stop the
 * ones after it; it only changes the exit status.
 */
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "resize/files/file_job.h"

namespace vorn::cli {
namespace {

// These names are part of the JSON output, so changing one changes what scripts read. A type
// without a case here is reported as "unknown".
const char* FormatName(IOFileType type) {
  switch (type) {
    case IOFileType::ioJPEG: return "jpeg";
    case IOFileType::ioJP2: return "jp2";
    case IOFileType::ioJ2K: return "j2k";
    case IOFileType::ioPNG: return "png";
    case IOFileType::ioTIFF: return "tiff";
    case IOFileType::ioPCX: return "pcx";
    case IOFileType::ioDCX: return "dcx";
    case IOFileType::ioGIF: return "gif";
    case IOFileType::ioWMF: return "wmf";
    case IOFileType::ioEMF: return "emf";
    case IOFileType::ioBMP: return "bmp";
    case IOFileType::ioCUR: return "cur";
    case IOFileType::ioICO: return "ico";
    case IOFileType::ioTGA: return "tga";
    case IOFileType::ioPXM: return "pnm";
    case IOFileType::ioWBMP: return "wbmp";
    case IOFileType::ioAVI: return "avi";
    case IOFileType::ioRAW: return "raw";
    case IOFileType::ioPS: return "ps";
    case IOFileType::ioPDF: return "pdf";
    case IOFileType::ioWEBP: return "webp";
    case IOFileType::ioAVIF: return "avif";
    case IOFileType::ioHEIF: return "heif";
    case IOFileType::ioJXL: return "jxl";
    default: return "unknown";
  }
}

const char* KindName(TIEPixelKind kind) {
  // Indexed by the enum's value, so the names must stay in the order of TIEPixelKind up to
  // ieRGB48. The test below keeps a later kind from reading past the array.
  static const char* const kNames[] = {"none",  "bw1",     "palette8", "gray8", "gray16",
                                       "rgb24", "float32", "cmyk",     "rgb48"};
  return kind <= ieRGB48 ? kNames[kind] : "none";
}

// Returns the text with its surrounding quotes. Bytes from 0x80 up are copied unchanged, so a
// UTF-8 file name stays UTF-8, but a name in another encoding is not converted.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters: where plain char is signed, bytes from 0x80 up would be negative and fall
  // under the 0x20 test.
  for (const unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string InfoLine(const std::string& file, TIEBitmap& image, const TImageIO& io) {
  const TIOParamsVals& p = io.Params();
  std::ostringstream json;
  // Only the file name needs escaping, as the other strings are fixed words without quotes or
  // backslashes.
  json << "{\"file\":" << JsonString(file) << ",\"format\":\"" << FormatName(p.FileType) << "\""
       << ",\"width\":" << image.Width() << ",\"height\":" << image.Height() << ",\"kind\":\"" << KindName(image.Kind())
       << "\",\"alpha\":" << (image.HasAlpha() ? "true" : "false") << ",\"dpi_x\":" << p.DpiX << ",\"dpi_y\":" << p.DpiY
       << ",\"bits_per_sample\":" << p.BitsPerSample << ",\"samples_per_pixel\":" << p.SamplesPerPixel
       << ",\"aborted\":" << (io.Aborted() ? "true" : "false") << "}";
  return json.str();
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  if (parsed.Positional().empty()) throw UsageError("no input files");
  int failures = 0;
  for (const auto& file : parsed.Positional()) {
    // A new image and reader for each file, so nothing carries over from the previous one. The
    // reader holds a pointer to the image, so the image is declared first and destroyed last.
    TIEBitmap image;
    TImageIO io(&image);
    const FileOutcome loaded = LoadForJob(io, file);
    // A damaged file still tells its announced size and parameters.
    if (loaded.ok || io.Aborted()) std::cout << InfoLine(file, image, io) << '\n' << std::flush;
    // An aborted load can give both a JSON line and this message; the flush above puts the JSON
    // line out first when both streams share a terminal.
    if (!loaded.ok) {
      std::cerr << FileFailureLine(file, loaded.reason) << '\n';
      ++failures;
    }
  }
  // One failure among many files is enough for kExitSomeFailed, even though the others were
  // printed.
  return failures == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace vorn::cli
