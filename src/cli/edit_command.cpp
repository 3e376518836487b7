/*
 * Applies one named edit to one picture and writes the result to the file given with -o. RunEdit
 * parses the words, ChooseEdit turns the edit's name and options into a callable that holds
 * checked values, and RunFileJob gives that callable the image. Bad options therefore end in
 * UsageError before the job starts, while a refused overwrite or a failed job is printed on
 * standard error and returns kExitSomeFailed.
 */
#include <functional>
#include <iostream>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "cli/output_plan.h"
#include "operations/geometry_ops.h"
#include "operations/image_proc.h"
#include "resize/files/file_job.h"

namespace vorn::cli {
namespace {

using Edit = std::function<void(TImageProc&)>;

// The main window's background: what a turn by a non-right angle uncovers.
constexpr RgbTriple kRotateBackground{255, 255, 255};

// The fallback stands in only when the option is absent; malformed text throws inside Integer.
int IntegerOption(const ParsedArgs& parsed, const std::string& name, int fallback, int minimum) {
  const long long value = parsed.Integer(name).value_or(fallback);
  // Compared as long long before the cast, so 5000000000 is refused rather than narrowed to some
  // other int.
  if (value < minimum || value > 1'000'000) {
    throw UsageError("--" + name + " must be between " + std::to_string(minimum) + " and 1000000");
  }
  return static_cast<int>(value);
}

// For options without a sensible default: `blur` without its option fails with "blur needs
// --radius".
double RequiredNumber(const ParsedArgs& parsed, const std::string& name, const std::string& op) {
  const auto value = parsed.Number(name);
  if (!value) throw UsageError(op + " needs --" + name);
  return *value;
}

Edit FlipEdit(const ParsedArgs& parsed) {
  const bool horizontal = parsed.Has("horizontal");
  // The two flags compare equal when both or neither are given, so one test refuses both cases.
  if (horizontal == parsed.Has("vertical")) throw UsageError("flip needs exactly one of --horizontal and --vertical");
  const TFlipDirection direction = horizontal ? fdHorizontal : fdVertical;
  return [direction](TImageProc& proc) { proc.Flip(direction); };
}

// Reads only the options of the chosen edit, and reads them now rather than inside the lambda, so
// a missing or malformed value is reported before any file is touched. The lambdas capture plain
// values by copy and do not depend on `parsed`.
Edit ChooseEdit(const std::string& op, const ParsedArgs& parsed) {
  if (op == "gray") return [](TImageProc& proc) { proc.ConvertToGray(); };
  if (op == "negative") return [](TImageProc& proc) { proc.Negative(); };
  if (op == "equalize") return [](TImageProc& proc) { proc.HistAutoEqualize(); };
  if (op == "whitebalance") return [](TImageProc& proc) { proc.WhiteBalance_AutoWhite(); };
  if (op == "autogain") return [](TImageProc& proc) { proc.AdjustGainOffset(); };
  if (op == "sharpen") {
    const int factor = IntegerOption(parsed, "factor", 1, 0);
    const int passes = IntegerOption(parsed, "passes", 1, 0);
    return [=](TImageProc& proc) { proc.Sharpen(factor, passes); };
  }
  if (op == "blur") {
    const double radius = RequiredNumber(parsed, "radius", op);
    return [=](TImageProc& proc) { proc.Blur(radius); };
  }
  if (op == "rotate") {
    const double angle = RequiredNumber(parsed, "angle", op);
    return [=](TImageProc& proc) { proc.Rotate(angle, kRotateBackground); };
  }
  if (op == "flip") return FlipEdit(parsed);
  throw UsageError("unknown edit '" + op + "'");
}

}  // namespace

const std::vector<OptionSpec>& EditOptions() {
  // The names must match the strings that ChooseEdit, FlipEdit and RunEdit look up. Being static,
  // the list is built once and the returned reference stays valid.
  static const std::vector<OptionSpec> options{{"output", 'o', true},    {"overwrite", 0, false}, {"factor", 0, true},
                                               {"passes", 0, true},      {"radius", 0, true},     {"angle", 0, true},
                                               {"horizontal", 0, false}, {"vertical", 0, false}};
  return options;
}

int RunEdit(const std::vector<std::string>& args) {
  const ParsedArgs parsed = ParseArgs(args, EditOptions());
  const auto& positional = parsed.Positional();
  if (positional.empty()) throw UsageError("no edit named");
  // Runs before the count of files is checked, so a misspelt edit without a file is reported as an
  // unknown edit.
  const Edit edit = ChooseEdit(positional[0], parsed);
  // Two words in all: the edit's name and the input file.
  if (positional.size() != 2) throw UsageError("edit takes exactly one input file");
  const auto output = parsed.Value("output");
  if (!output) throw UsageError("edit needs -o OUT");
  const std::string& input = positional[1];
  if (auto refusal = RefuseInputOverwrite(*output, {input}, parsed.Has("overwrite"))) {
    std::cerr << FileFailureLine(input, *refusal) << '\n';
    return kExitSomeFailed;
  }
  const FileOutcome outcome = RunFileJob(input, *output, [&](TIEBitmap& image) {
    // Works on the job's own image, so the edit's result is what the job goes on to write.
    TImageProc proc(&image);
    edit(proc);
  });
  if (!outcome.ok) {
    std::cerr << FileFailureLine(input, outcome.reason) << '\n';
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vorn::cli
