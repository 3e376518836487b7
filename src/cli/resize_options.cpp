/*
 * Turns the command line, and the preset it may name, into one checked ResizeRequest.
 * ParseResizeRequest first merges preset and arguments into a single ParsedArgs, from which
 * ChooseSizes, ReadJobSettings and ReadNaming each read their own part; threads, output mode and
 * files come last. Contradictions between options end in a UsageError, so no half-valid request is
 * returned. ChooseSizes has to run before the EXIF decision, which looks at the first size rule.
 */
#include "cli/resize_options.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

#include "cli/arg_parser.h"
#include "cli/filter_names.h"
#include "cli/format_options.h"
#include "cli/presets.h"

namespace vorn::cli {
namespace {

// A word that can be the value of a box option: "800x600", "2048x", "x600".
bool LooksLikeBox(const std::string& word) {
  // Equal first and last dot positions mean at most one dot, or none. 800x600 passes, 800 fails
  // for want of an x, and 12x.jpg fails on its j, so such a file name after a bare --fit is not
  // mistaken for a box.
  return word.find('x') != std::string::npos && word.find_first_of("0123456789") != std::string::npos &&
         word.find('/') == std::string::npos && word.find('.') == word.rfind('.') &&
         word.find_first_not_of("0123456789.x%cmin") == std::string::npos;
}

const std::vector<OptionSpec>& ResizeOptions() {
  static const std::vector<OptionSpec> options = [] {
    std::vector<OptionSpec> all = {
        {"width", 'W', true},
        {"height", 'H', true},
        {"fit", 0, false, LooksLikeBox},
        {"fill", 0, false, LooksLikeBox},
        {"long-edge", 0, true},
        {"short-edge", 0, true},
        {"scale", 0, true},
        {"size", 's', true},
        {"no-enlarge", 0, false},
        {"copy-small", 0, false},
        {"filter", 'f', true},
        {"output", 'o', true},
        {"name", 0, true},
        {"recursive", 'r', false},
        {"keep-tree", 0, false},
        {"if-exists", 0, true},
        {"overwrite", 0, false},
        {"auto-orient", 0, false},
        {"to-srgb", 0, false},
        {"strip", 0, false},
        {"strip-gps", 0, false},
        {"quality", 'Q', true},
        {"max-bytes", 0, true},
        {"dry-run", 'n', false},
        {"json", 0, false},
        {"preset", 0, true},
        {"threads", 'j', true},
        {"quiet", 'q', false},
    };
    // The two iterators come from separate calls, so FormatOptionSpecs has to return a reference
    // to one lasting container, not a fresh copy.
    all.insert(all.end(), FormatOptionSpecs().begin(), FormatOptionSpecs().end());
    return all;
  }();
  return options;
}

// The option names that choose a size rule; one family per run.
const std::vector<std::string>& RuleOptions() {
  static const std::vector<std::string> names = {"width",     "height",     "fit",   "fill",
                                                 "long-edge", "short-edge", "scale", "size"};
  return names;
}

bool HasRule(const ParsedArgs& parsed) {
  return std::ranges::any_of(RuleOptions(), [&](const std::string& name) { return parsed.Has(name); });
}

// A preset's words without its size rule when the command line names one.
// A preset is "--name" words, each followed by its value word when it has
// one; only "--name" words are options (a value such as "5" or "./size" is
// never taken for one).
std::vector<std::string> PresetWithoutRule(const std::vector<std::string>& preset) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < preset.size(); ++i) {
    const std::string& word = preset[i];
    const bool option = word.starts_with("--");
    // In "--width=800" the equals sign is at 7, so 5 characters from position 2 give "width".
    // Without one, npos - 2 is still larger than any word and substr takes the rest.
    const std::string name = option ? word.substr(2, word.find('=') - 2) : std::string();
    // Value words of other options are kept here too. A dropped option's value is recognised by
    // not starting with two dashes, so "--height" "-1" loses both words, while "--fit" "--strip"
    // loses only the first.
    if (!option || std::ranges::find(RuleOptions(), name) == RuleOptions().end()) {
      kept.push_back(word);
      continue;
    }
    // Skip the option's value word too, when it has one.
    if (word.find('=') == std::string::npos && i + 1 < preset.size() && !preset[i + 1].starts_with("--")) ++i;
  }
  return kept;
}

ParsedArgs ParseWithPreset(const std::vector<std::string>& args, const std::string& presetsFile) {
  ParsedArgs parsed = ParseArgs(args, ResizeOptions());
  const auto presetName = parsed.Value("preset");
  if (!presetName) return parsed;
  std::vector<std::string> preset = PresetArguments(*presetName, presetsFile);
  ParseArgs(preset, ResizeOptions());  // a bad preset is reported as itself
  // Without this, a preset's --long-edge and a typed -W would count as two families and
  // ChooseSizes would refuse the run; a preset's -s sizes would likewise be added to the typed
  // ones.
  if (HasRule(parsed)) preset = PresetWithoutRule(preset);
  // The command line comes last, so its values win.
  preset.insert(preset.end(), args.begin(), args.end());
  return ParseArgs(preset, ResizeOptions());
}

// Pixel sides are written from the parsed number, other units as typed: -W 640px alone labels the
// rule "640x0", and -W 50% alone "50%x0".
std::string PixelsText(const SideLength& side) {
  if (!side.given) return "0";
  return side.unit == MeasureUnit::Pixels ? std::to_string(static_cast<long long>(side.value)) : side.text;
}

std::string BoxText(const SideLength& width, const SideLength& height) {
  return (width.given ? width.text : "") + "x" + (height.given ? height.text : "");
}

// Giving neither side is not an error: both stay unset and the label becomes "0x0". The kind keeps
// its default, which SpecRule's plain boxes share.
SizeRule SidesRule(const ParsedArgs& parsed) {
  SizeRule rule;
  if (auto text = parsed.Value("width")) rule.width = ParseSideLength(*text, "--width");
  if (auto text = parsed.Value("height")) rule.height = ParseSideLength(*text, "--height");
  rule.label = PixelsText(rule.width) + "x" + PixelsText(rule.height);
  return rule;
}

SizeRule BoxRule(SizeRuleKind kind, const std::string& text, const std::string& what) {
  SizeRule rule;
  rule.kind = kind;
  ParseBox(text, what, rule.width, rule.height);
  // A fit box may leave one side open, as in "2048x"; a fill box may not.
  if (kind == SizeRuleKind::Fill && !(rule.width.given && rule.height.given)) {
    throw UsageError(what + " needs both sides, not '" + text + "'");
  }
  rule.label = std::string(kind == SizeRuleKind::Fill ? "fill " : "fit ") + BoxText(rule.width, rule.height);
  return rule;
}

SizeRule ScaleRule(const std::string& text, const std::string& what) {
  SizeRule rule;
  rule.kind = SizeRuleKind::Scale;
  rule.percent = ParsePercent(text, what);
  // "50" and "50%" get the same label, "scale 50%".
  rule.label = "scale " + text + (text.back() == '%' ? "" : "%");
  return rule;
}

// One -s SPEC: "WxH" (a side may be left out and follows the aspect ratio)
// or "P%"; --fit or --fill without a value make the boxes fit or fill.
SizeRule SpecRule(const std::string& spec, const ParsedArgs& parsed) {
  SizeRule rule;
  if (spec.find('x') == std::string::npos) {
    rule = ScaleRule(spec, "-s");
  } else if (parsed.Has("fit") || parsed.Has("fill")) {
    rule = BoxRule(parsed.Has("fit") ? SizeRuleKind::Fit : SizeRuleKind::Fill, spec, "-s");
  } else {
    ParseBox(spec, "-s", rule.width, rule.height);
    for (SideLength* side : {&rule.width, &rule.height}) {
      // The open side is filled in only after ParseBox, which refuses given sides of 0 or less.
      // "2048x" thus becomes 2048 by -1, both marked as given.
      if (!side->given) *side = SideLength{-1, MeasureUnit::Pixels, true, "-1"};
    }
  }
  // Each size's folder is named as the size was typed.
  rule.label = spec;
  return rule;
}

std::vector<SizeRule> ChooseSizes(const ParsedArgs& parsed) {
  // A bare --fit or --fill only modifies -s and is no family of its own, and -H counts as -W
  // because the two form one rule. So "--fit -s 800x600" gives one family, while "--fit 800x600 -s
  // 50%" gives two and is refused.
  std::set<std::string> families;
  for (const auto& name : RuleOptions()) {
    if (!parsed.Has(name)) continue;
    const bool boxFlag = (name == "fit" || name == "fill") && parsed.Value(name)->empty();
    if (!boxFlag) families.insert(name == "height" ? "width" : name);
  }
  if (families.size() > 1)
    throw UsageError(
        "give one size rule: -W/-H, --fit, --fill, --long-edge, --short-edge,"
        " --scale or -s");
  const bool sizes = parsed.Has("size");
  for (const char* flag : {"fit", "fill"}) {
    if (parsed.Has(flag) && parsed.Value(flag)->empty() && !sizes) {
      throw UsageError(std::string("--") + flag + " needs WIDTHxHEIGHT (or -s sizes to apply to)");
    }
  }
  // Only two bare flags beside -s can still get here: a flag with a value would have made a second
  // family, and bare flags without -s were refused just above.
  if (parsed.Has("fit") && parsed.Has("fill")) throw UsageError("give --fit or --fill, not both");
  if (sizes) {
    std::vector<SizeRule> rules;
    // The typed order is kept, since a size's index later selects both its label and its output
    // path.
    for (const auto& spec : parsed.Values("size")) rules.push_back(SpecRule(spec, parsed));
    return rules;
  }
  if (auto box = parsed.Value("fit")) return {BoxRule(SizeRuleKind::Fit, *box, "--fit")};
  if (auto box = parsed.Value("fill")) return {BoxRule(SizeRuleKind::Fill, *box, "--fill")};
  for (const auto& [name, kind] :
       {std::pair{"long-edge", SizeRuleKind::LongEdge}, std::pair{"short-edge", SizeRuleKind::ShortEdge}}) {
    if (auto text = parsed.Value(name)) {
      SizeRule rule;
      rule.kind = kind;
      rule.edge = ParseEdge(*text, std::string("--") + name);
      rule.label = std::string(kind == SizeRuleKind::LongEdge ? "long edge " : "short edge ") + *text;
      return {rule};
    }
  }
  if (auto text = parsed.Value("scale")) return {ScaleRule(*text, "--scale")};
  // Reached for -W/-H and also when no size option was given at all.
  return {SidesRule(parsed)};
}

IfExists ChooseIfExists(const ParsedArgs& parsed) {
  // This governs existing output files in general; replacing an input is a separate permission,
  // read from --overwrite in ReadNaming.
  const std::string value = parsed.Value("if-exists").value_or("overwrite");
  if (value == "overwrite") return IfExists::Overwrite;
  if (value == "skip") return IfExists::Skip;
  if (value == "rename") return IfExists::Rename;
  throw UsageError("--if-exists is skip, rename or overwrite, not '" + value + "'");
}

void ReadJobSettings(const ParsedArgs& parsed, ResizeJobSettings& job) {
  if (auto name = parsed.Value("filter")) {
    auto filter = FilterFromName(*name);
    if (!filter) throw UsageError("unknown filter '" + *name + "' (one of: " + FilterNameList() + ")");
    job.filter = *filter;
  }
  job.noEnlarge = parsed.Has("no-enlarge");
  job.copySmall = parsed.Has("copy-small");
  if (job.copySmall && !job.noEnlarge) throw UsageError("--copy-small goes with --no-enlarge");
  job.autoOrient = parsed.Has("auto-orient");
  job.toSrgb = parsed.Has("to-srgb");
  // Set for every run; no option read here turns it off.
  job.keepProfile = true;
  job.strip = parsed.Has("strip");
  job.stripGps = parsed.Has("strip-gps");
  // Without the option, job.quality keeps its default, as do the filter and the byte limit.
  if (auto quality = parsed.Integer("quality")) {
    if (*quality < 1 || *quality > 100) throw UsageError("--quality must be between 1 and 100");
    job.quality = static_cast<int>(*quality);
  }
  if (auto bytes = parsed.Value("max-bytes")) job.maxBytes = ParseByteCount(*bytes, "--max-bytes");
  job.formats = ReadFormatOptions(parsed);
  job.dryRun = parsed.Has("dry-run");
}

void ReadNaming(const ParsedArgs& parsed, ResizeRequest& request) {
  request.naming.output = parsed.Value("output");
  request.naming.pattern = parsed.Value("name").value_or("");
  // An empty --name counts as none given and is not checked.
  if (!request.naming.pattern.empty()) CheckNamePattern(request.naming.pattern);
  request.recursive = parsed.Has("recursive");
  request.naming.keepTree = parsed.Has("keep-tree");
  if (request.naming.keepTree && !request.recursive) throw UsageError("--keep-tree goes with -r");
  request.ifExists = ChooseIfExists(parsed);
  request.overwriteInputs = parsed.Has("overwrite");
}

}  // namespace

// The suffix is cut off before the number is read, so "1.5M" is 1.5 x 1000000 = 1500000 bytes.
// Fractions of a byte are dropped, and anything below one byte is refused.
long long ParseByteCount(const std::string& text, const std::string& what) {
  long long unit = 1;
  std::string number = text;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K' || text.back() == 'M')) {
    unit = text.back() == 'M' ? 1'000'000 : 1'000;
    number.pop_back();
  }
  const double value = ParseNumber(number, what) * static_cast<double>(unit);
  // The negated comparison also catches NaN, and the upper bound keeps the cast to long long in
  // range.
  if (!(value >= 1) || value > 1e15) throw UsageError(what + " must be a size above 0, like 500k or 2M");
  return static_cast<long long>(std::floor(value));
}

ResizeRequest ParseResizeRequest(const std::vector<std::string>& args, const std::string& presetsFile) {
  const ParsedArgs parsed = ParseWithPreset(args, presetsFile);
  ResizeRequest request;
  request.sizes = ChooseSizes(parsed);
  ReadJobSettings(parsed, request.job);
  // The window's -W/-H pair writes what the window writes; every other rule
  // states the new size in the EXIF block too.
  request.job.updateExif = request.sizes.front().kind != SizeRuleKind::Sides || parsed.Has("size");
  ReadNaming(parsed, request);
  // hardware_concurrency may return 0 when the count is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const long long threads = parsed.Integer("threads").value_or(cores);
  if (threads < 1) throw UsageError("--threads must be at least 1");
  // Capping at 256 comes before the narrowing to int, so a huge --threads value cannot overflow.
  request.threads = static_cast<int>(std::min<long long>(threads, 256));
  request.quiet = parsed.Has("quiet");
  request.json = parsed.Has("json");
  request.files = parsed.Positional();
  // Checked last, so a mistake in the options is reported before missing files.
  if (request.files.empty()) throw UsageError("no input files");
  return request;
}

}  // namespace vorn::cli
