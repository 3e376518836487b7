// Where `vorn resize` and `vorn edit` write their results, decided before
// any work starts so that a run never writes onto one of its own inputs or
// twice onto the same output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resize/files/resized_folder.h"

namespace vorn::cli {

struct PlannedOutput {
  std::string source;
  std::string output;   // empty when `refusal` is set
  std::string refusal;  // why this file will not be processed
};

// Two spellings of one file give one key.
std::string CanonicalKey(const std::string& path);

// Why an output is refused: it is an input, or another output's path.
std::string InputRefusal(const std::string& input);
std::string SecondWriterRefusal(const std::string& output);

// One input with -o: that file (or, for an existing folder, the source's
// name inside it). Several inputs with -o: that folder. No -o: the folder
// "resized to WxH" beside each source.
std::vector<PlannedOutput> PlanResizeOutputs(const std::vector<std::string>& sources,
                                             const std::optional<std::string>& outputOption, int width, int height,
                                             bool overwrite);

// Refusal text when `output` is one of `inputs` and overwriting is off.
std::optional<std::string> RefuseInputOverwrite(const std::string& output, const std::vector<std::string>& inputs,
                                                bool overwrite);

}  // namespace vorn::cli
