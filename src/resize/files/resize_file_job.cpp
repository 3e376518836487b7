#include "resize/files/resize_file_job.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "operations/image_proc.h"
#include "operations/io/codec_registry.h"
#include "operations/io/jpeg/jpeg_row_reader.h"
#include "operations/metadata/exif_edit.h"
#include "operations/metadata/exif_orientation.h"
#include "operations/metadata/icc_profile.h"
#include "operations/metadata/metadata_edits.h"
#include "resize/files/jpeg_size_target.h"
#include "resize/files/picture_crop.h"
#include "resize/files/streamed_shrink.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The decoded source, upright and in its final colours, shared by every size;
// or, where the sizes were made while the source decoded, their pictures.
struct Decoded {
  TIEBitmap image;
  TImageIO io{&image};
  PixelSize source;            // upright, as the size rules see it
  bool resampled = false;      // the sizes were made while decoding, into `shrunk`
  ShrunkPictures shrunk;       // per size, when resampled
  int orientation = 1;         // the EXIF orientation applied (read only with --auto-orient)
  bool pixelsChanged = false;  // turned or converted since the decode
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Turning and colour conversion, once per source.
FileOutcome Prepare(Decoded& d, const ResizeJobSettings& settings) {
  TIOParamsVals& params = d.io.Params();
  if (settings.autoOrient) d.orientation = ExifOrientation(params.EXIF);
  if (d.orientation != 1) {
    ApplyExifOrientation(d.image, d.orientation);
    d.pixelsChanged = true;
  }
  params.EmbedICCProfile = settings.keepProfile || settings.toSrgb;
  if (settings.toSrgb && !params.ICCProfile.empty()) {
    try {
      ConvertToSrgb(d.image, params.ICCProfile);
    } catch (const IccError& e) {
      return FileOutcome{false, std::string("cannot convert to sRGB: ") + e.what()};
    }
    params.ICCProfile = SrgbProfile();
    d.pixelsChanged = true;
  }
  return {};
}

// Under the window's -W/-H the EXIF block is left as the window leaves it;
// the new rules, a turn or a strip state the written picture.
MetadataEdits MetadataEditsFor(const Decoded& d, const ResizeJobSettings& settings, PixelSize written) {
  MetadataEdits edits;
  edits.strip = settings.strip;
  edits.stripLocation = settings.stripGps;
  edits.pixelsTurnedUpright = settings.autoOrient && d.orientation != 1;
  if (settings.updateExif || edits.stripLocation || edits.pixelsTurnedUpright) {
    edits.width = written.width;
    edits.height = written.height;
    edits.dpiX = d.io.Params().DpiX;
    edits.dpiY = d.io.Params().DpiY;
  }
  return edits;
}

bool CopiesSource(const Decoded& d, const ResizeJobSettings& settings, const SizePlan& plan, const std::string& source,
                  const std::string& output) {
  const PixelSize& own = d.source;
  return settings.noEnlarge && settings.copySmall && !d.pixelsChanged && plan.resample == own &&
         plan.Written() == own && !settings.strip && !settings.stripGps &&
         Lower(fs::path(source).extension().string()) == Lower(fs::path(output).extension().string());
}

long long FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<long long>(size);
}

// Resamples (unless the size is the picture's own under a new rule, or the
// picture was resampled while it decoded) and crops.
void Shape(TIEBitmap& image, const SizePlan& plan, const SizeRule& rule, TResampleFilter filter,
           const TIEProgressEvent& progress = {}, bool resampled = false) {
  const bool sameSize = plan.resample == PixelSize{image.Width(), image.Height()};
  // The window's -W/-H pair always resamples, even to the same size, and
  // the tool gives the window's bytes for it; a picture held at its own size
  // keeps its pixels.
  if (!resampled && (!sameSize || (rule.kind == SizeRuleKind::Sides && !plan.keptOwnSize))) {
    TImageProc proc(&image);
    proc.OnProgress = progress;
    proc.Resample(plan.resample.width, plan.resample.height, filter);
  }
  if (plan.crop) CropCentre(image, plan.crop->width, plan.crop->height);
}

// `plan` with every side `factor` times as long (rounded, at least 1).
SizePlan ScaledPlan(const SizePlan& plan, double factor) {
  const auto scale = [factor](PixelSize size) {
    return PixelSize{std::max(1, static_cast<int>(size.width * factor + 0.5)),
                     std::max(1, static_cast<int>(size.height * factor + 0.5))};
  };
  SizePlan scaled = plan;
  scaled.resample = scale(plan.resample);
  if (plan.crop) scaled.crop = scale(*plan.crop);
  return scaled;
}

FileOutcome EnsureFolder(const std::string& output) {
  const fs::path folder = fs::path(output).parent_path();
  if (folder.empty()) return {};
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return FileOutcome{false, "cannot create the folder '" + folder.string() + "': " + error.message()};
  return {};
}

FileOutcome Save(TImageIO& io, const std::string& output) {
  try {
    io.SaveToFile(output);
  } catch (const std::exception& e) {
    return FileOutcome{false, e.what()};
  }
  if (io.Aborted()) {
    const std::string why = io.AbortReason().empty() ? "this format cannot be written" : io.AbortReason();
    return FileOutcome{false, "cannot write '" + output + "': " + why};
  }
  return {};
}

bool IsJpegName(const std::string& path) {
  const std::string ext = Lower(fs::path(path).extension().string());
  return ext == ".jpg" || ext == ".jpeg" || ext == ".jpe";
}

void WriteOutput(Decoded& d, bool lastUse, const SizeRule& rule, const SizePlan& plan,
                 const ResizeJobSettings& settings, OutputReport& report) {
  const bool byteTarget = settings.maxBytes && IsJpegName(report.output);
  // The last size may work on the decode itself; a byte target goes back to
  // the decode for every smaller try. A size made while decoding is its own.
  TIEBitmap& decode = d.resampled ? *d.shrunk[static_cast<std::size_t>(report.sizeIndex)] : d.image;
  const bool inPlace = (lastUse || d.resampled) && !byteTarget;
  TIEBitmap copy;
  if (!inPlace && !byteTarget) copy.Assign(decode);
  TIEBitmap& image = inPlace ? decode : copy;
  TImageIO io(&image);
  io.Params() = d.io.Params();
  io.OnProgress = settings.progress;
  if (settings.quality) io.Params().JPEG_Quality = *settings.quality;
  ApplyFormatOptions(settings.formats, settings.quality, io.Params());
  EditMetadata(io.Params(), MetadataEditsFor(d, settings, plan.Written()));
  FileOutcome outcome = EnsureFolder(report.output);
  if (outcome.ok && byteTarget) {
    const auto shape = [&](TIEBitmap& target, double factor) {
      Shape(target, ScaledPlan(plan, factor), rule, settings.filter);
      // A smaller try states its own size in the EXIF block.
      if (factor < 1) EditMetadata(io.Params(), MetadataEditsFor(d, settings, {target.Width(), target.Height()}));
    };
    const ByteTargetResult fitted =
        SaveWithinBytes(io, decode, report.output, *settings.maxBytes, io.Params().JPEG_Quality, shape);
    outcome = fitted.outcome;
    report.quality = fitted.quality;
    report.written = fitted.written;
  } else if (outcome.ok) {
    try {
      Shape(image, plan, rule, settings.filter, settings.progress, d.resampled);
    } catch (const std::exception& e) {
      outcome = FileOutcome{false, std::string("processing failed: ") + e.what()};
    }
    if (outcome.ok) outcome = Save(io, report.output);
  }
  if (!outcome.ok) {
    report.action = OutputAction::Fail;
    report.reason = outcome.reason;
    return;
  }
  report.bytes = FileBytes(report.output);
}

void CopyOutput(const std::string& source, OutputReport& report) {
  if (FileOutcome folder = EnsureFolder(report.output); !folder.ok) {
    report.action = OutputAction::Fail;
    report.reason = folder.reason;
    return;
  }
  std::error_code error;
  fs::copy_file(source, report.output, fs::copy_options::overwrite_existing, error);
  if (error) {
    report.action = OutputAction::Fail;
    report.reason = "cannot copy to '" + report.output + "': " + error.message();
    return;
  }
  report.bytes = FileBytes(report.output);
}

// Whether the sizes may be made while the source decodes: a JPEG read the
// usual way, a real write (a byte target goes back to the decode for each
// try). The header decides the rest (ShrinkWhileDecoding).
bool MayShrinkWhileDecoding(const std::string& source, const std::vector<SizeRule>& sizes,
                            const ResizeJobSettings& settings) {
  IOFileType type = IOFileType::ioUnknown;
  return !sizes.empty() && !settings.dryRun && !settings.maxBytes && FindReader(source, &type) != nullptr &&
         type == IOFileType::ioJPEG;
}

// LoadForJob, with the sizes made while the source decodes where
// ShrinkWhileDecoding takes the rows; the same failures and reasons.
FileOutcome LoadShrinkingWhileDecoding(Decoded& d, const std::string& source, const std::vector<SizeRule>& sizes,
                                       const ResizeJobSettings& settings) {
  ShrinkWhileDecoding shrink(sizes, settings, d.shrunk);
  JpegRowLoad load;
  try {
    load = LoadJpegRows(d.io, source, shrink);
  } catch (const std::exception& e) {
    return FileOutcome{false, e.what()};
  }
  try {
    shrink.Finish();
  } catch (const std::exception& e) {
    return FileOutcome{false, std::string("processing failed: ") + e.what()};
  }
  if (load.failed) {
    const std::string why = load.reason.empty() ? "unknown format or damaged data" : load.reason;
    return FileOutcome{false, "cannot decode the image: " + why};
  }
  if (load.streamed && !shrink.Complete()) return FileOutcome{false, "cannot decode the image: rows are missing"};
  d.resampled = load.streamed;
  if (d.resampled) {
    d.source = shrink.Source();
  } else {
    d.shrunk.clear();
  }
  return {};
}

FileOutcome LoadSource(Decoded& d, const std::string& source, const std::vector<SizeRule>& sizes,
                       const ResizeJobSettings& settings, const SourceLoader& load) {
  if (load) return load(d.io, source);
  if (MayShrinkWhileDecoding(source, sizes, settings)) return LoadShrinkingWhileDecoding(d, source, sizes, settings);
  return LoadForJob(d.io, source);
}

}  // namespace

const char* ActionName(OutputAction action) {
  switch (action) {
    case OutputAction::Write: return "write";
    case OutputAction::Rename: return "rename";
    case OutputAction::Skip: return "skip";
    case OutputAction::Copy: return "copy";
    case OutputAction::Fail: break;
  }
  return "fail";
}

JobReport RunResizeJob(const std::string& source, const std::vector<SizeRule>& sizes, const ResizeJobSettings& settings,
                       const OutputChooser& choose, const SourceLoader& load) {
  JobReport job;
  job.source = source;
  Decoded d;
  d.io.OnProgress = settings.progress;
  if (FileOutcome loaded = LoadSource(d, source, sizes, settings, load); !loaded.ok) {
    job.reason = loaded.reason;
    return job;
  }
  if (FileOutcome prepared = Prepare(d, settings); !prepared.ok) {
    job.reason = prepared.reason;
    return job;
  }
  if (!d.resampled) d.source = {d.image.Width(), d.image.Height()};
  job.loaded = true;
  job.sourceSize = d.source;
  const PictureGeometry geometry{d.source.width, d.source.height, static_cast<std::uint16_t>(d.io.Params().DpiX),
                                 static_cast<std::uint16_t>(d.io.Params().DpiY)};
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    const SizePlan plan = PlanSize(sizes[static_cast<std::size_t>(i)], geometry, settings.noEnlarge);
    const OutputChoice choice = choose(i, plan.Written());
    OutputReport report{i, choice.path, choice.action, choice.reason, plan.Written()};
    if (report.action == OutputAction::Write || report.action == OutputAction::Rename) {
      if (CopiesSource(d, settings, plan, source, report.output)) report.action = OutputAction::Copy;
      if (!settings.dryRun && report.action == OutputAction::Copy) {
        CopyOutput(source, report);
      } else if (!settings.dryRun) {
        WriteOutput(d, i + 1 == static_cast<int>(sizes.size()), sizes[static_cast<std::size_t>(i)], plan, settings,
                    report);
      }
    }
    job.outputs.push_back(std::move(report));
  }
  return job;
}

}  // namespace vorn
