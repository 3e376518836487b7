// The `vorn resize` switches of the WebP, AVIF and JPEG XL writers, and
// --quality (parsed with the JPEG options) for their lossy modes.
#pragma once

#include <vector>

#include "cli/arg_parser.h"
#include "resize/files/format_writer_options.h"

namespace vorn::cli {

// The options' specifications, for the subcommand's parser.
const std::vector<OptionSpec>& FormatOptionSpecs();

// UsageError for values out of range or contradicting switches.
FormatWriterOptions ReadFormatOptions(const ParsedArgs& parsed);

}  // namespace vorn::cli
