// One source picture to one or more resized outputs: decoded once, turned
// upright and converted to sRGB on request, then each size resampled from
// that one decode and written with the source's parameters and metadata
// (edited as asked). A JPEG that only shrinks is resampled while it decodes
// and never held whole (streamed_shrink.h): the same bytes, a fraction of
// the memory. Free of the command line's options and naming: the
// caller says where each output goes through an OutputChooser.
//
// Threads: a job touches only its own images and files; several jobs may
// run at once when their choosers are thread-safe. Failures are reported,
// never thrown; a failed output leaves no file behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/resample.h"
#include "resize/files/file_job.h"
#include "resize/files/format_writer_options.h"
#include "resize/files/size_plan.h"

namespace vorn {

struct ResizeJobSettings {
  TResampleFilter filter = rfBSpline;
  bool noEnlarge = false;
  bool copySmall = false;             // with noEnlarge: an untouched source is copied byte for byte
  bool autoOrient = false;            // apply the EXIF orientation, then write Orientation 1
  bool toSrgb = false;                // convert from the embedded profile and embed sRGB
  bool keepProfile = false;           // embed the source's profile in every format that can carry it
  bool strip = false;                 // drop all metadata but the colour profile
  bool stripGps = false;              // drop the location tags only
  bool updateExif = false;            // state the written size and resolution in the EXIF block
  std::optional<int> quality;         // JPEG quality; the source's parameters otherwise
  std::optional<long long> maxBytes;  // JPEG outputs: largest file allowed
  FormatWriterOptions formats;        // WebP, AVIF and JPEG XL outputs
  bool dryRun = false;                // plan and report; write nothing
  // Sees the reader's, the resampler's and the writer's percentages, on the
  // job's thread; empty for none.
  TIEProgressEvent progress;
};

enum class OutputAction { Write, Rename, Skip, Copy, Fail };

// Where an output goes, decided once its size is known.
struct OutputChoice {
  std::string path;
  OutputAction action = OutputAction::Write;  // Write, Rename, Skip or Fail
  std::string reason;                         // for Skip and Fail
};
using OutputChooser = std::function<OutputChoice(int sizeIndex, PixelSize written)>;

struct OutputReport {
  int sizeIndex = 0;
  std::string output;
  OutputAction action = OutputAction::Fail;
  std::string reason;
  PixelSize written;
  long long bytes = 0;  // of the file written or copied
  int quality = 0;      // JPEG quality chosen by a byte target; 0 otherwise
};

struct JobReport {
  std::string source;
  bool loaded = false;
  std::string reason;    // why the source could not be used
  PixelSize sourceSize;  // upright, as the size rules saw it
  std::vector<OutputReport> outputs;
};

// Empty for the usual loading (LoadForJob), which may make a JPEG's sizes
// while it decodes; a loader given decodes the whole picture.
using SourceLoader = std::function<FileOutcome(TImageIO& io, const std::string& source)>;

JobReport RunResizeJob(const std::string& source, const std::vector<SizeRule>& sizes, const ResizeJobSettings& settings,
                       const OutputChooser& choose, const SourceLoader& load = {});

const char* ActionName(OutputAction action);

}  // namespace vorn
