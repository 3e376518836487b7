// libFuzzer target for the `vorn` command line: the words of `vorn resize`
// with a user's presets file (both from the input), and the generic parser
// under the options of `vorn edit`. The input is the presets file, a NUL,
// then the words separated by NULs. A mistake must end in UsageError with a
// one-line reason; any other exception, a crash, a leak or a read outside
// the data is a finding.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "cli/presets.h"
#include "cli/resize_options.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace {

using vorn::cli::UsageError;
using vorn::fuzz::Expect;

std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> words;
  while (true) {
    const auto end = text.find('\0');
    words.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return words;
    text.remove_prefix(end + 1);
  }
}

void ExpectReason(const UsageError& error) {
  const std::string_view message = error.what();
  Expect(!message.empty(), "a usage error without a reason");
}

void ParseResize(const std::vector<std::string>& words, const std::string& presetsFile) {
  try {
    const auto request = vorn::cli::ParseResizeRequest(words, presetsFile);
    Expect(!request.sizes.empty() && !request.files.empty(), "a request without sizes or files");
    Expect(request.threads >= 1 && request.threads <= 256, "threads out of range");
  } catch (const UsageError& error) {
    ExpectReason(error);
  }
  try {
    vorn::cli::DescribePresets(presetsFile);
  } catch (const UsageError& error) {
    ExpectReason(error);
  }
}

void ParseEdit(const std::vector<std::string>& words) {
  try {
    const auto parsed = vorn::cli::ParseArgs(words, vorn::cli::EditOptions());
    for (const char* name : {"factor", "passes"}) {
      try {
        parsed.Integer(name);
      } catch (const UsageError& error) {
        ExpectReason(error);
      }
    }
    for (const char* name : {"radius", "angle"}) {
      try {
        parsed.Number(name);
      } catch (const UsageError& error) {
        ExpectReason(error);
      }
    }
  } catch (const UsageError& error) {
    ExpectReason(error);
  }
}

}  // namespace

namespace vorn::fuzz {

VORN_FUZZ_TARGET(FuzzVornArgs) {
  static const std::string presetsFile = vorn::fuzz::FreshScratchFolder("vorn-args") + "/presets.ini";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  vorn::fuzz::WriteWholeFile(presetsFile, input.substr(0, split));
  const std::vector<std::string> words =
      split == std::string_view::npos ? std::vector<std::string>{} : SplitAtNul(input.substr(split + 1));
  ParseResize(words, presetsFile);
  ParseEdit(words);
  return 0;
}

}  // namespace vorn::fuzz
