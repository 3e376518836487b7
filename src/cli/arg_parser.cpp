/*
 * Sorts command-line words into option values and positional arguments, driven by the caller's
 * list of OptionSpec. ParseArgs stores the raw text under the option's long name, whichever
 * spelling was used. Conversion to numbers waits until Integer or Number is called, so a malformed
 * number is reported only when a command asks for it.
 */
#include "cli/arg_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vorn::cli {
namespace {

// The option a command-line word names: "--name" or "-c".
const OptionSpec* FindOption(const std::vector<OptionSpec>& options, const std::string& longName, char shortName) {
  for (const auto& option : options) {
    // An empty `longName` selects the search by letter. The test against 0 keeps a word such as
    // "--=5", which has an empty name and no letter, from matching an option without a short name.
    if (longName.empty() ? (option.shortName != 0 && option.shortName == shortName) : option.longName == longName) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ParsedArgs::Value(const std::string& longName) const {
  const auto it = values_.find(longName);
  if (it == values_.end()) return std::nullopt;
  // The list holds at least one entry, because ParseArgs creates a key only by pushing a value
  // onto it.
  return it->second.back();
}

std::vector<std::string> ParsedArgs::Values(const std::string& longName) const {
  const auto it = values_.find(longName);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<long long> ParsedArgs::Integer(const std::string& longName) const {
  const auto text = Value(longName);
  if (!text) return std::nullopt;
  return ParseInteger(*text, "--" + longName);
}

std::optional<double> ParsedArgs::Number(const std::string& longName) const {
  const auto text = Value(longName);
  if (!text) return std::nullopt;
  return ParseNumber(*text, "--" + longName);
}

long long ParseInteger(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use, so "12px" leaves `end` at the 'p'. Empty
  // text leaves `end` on the terminator and needs its own test. ERANGE is only meaningful because
  // errno was cleared first.
  if (text.empty() || *end != '\0' || errno == ERANGE)
    throw UsageError(what + " expects a whole number, not '" + text + "'");
  return value;
}

double ParseNumber(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan", which the finite test turns away.
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    throw UsageError(what + " expects a number, not '" + text + "'");
  }
  return value;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options) {
  ParsedArgs parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* option = nullptr;
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      // Only the first '=' splits, so "--output=a=b" yields "a=b". "--output=" yields an empty
      // value, which still counts as given.
      if (eq != std::string::npos) inlineValue = arg.substr(eq + 1);
      option = FindOption(options, name, 0);
    } else if (arg.size() >= 2) {
      option = FindOption(options, {}, arg[1]);
      // The rest of the word is the value: "-W800" gives "800".
      if (option && arg.size() > 2) inlineValue = arg.substr(2);
    }
    if (option == nullptr) throw UsageError("unknown option '" + arg + "'");
    if (!option->takesValue && option->acceptsValue != nullptr) {
      // The next word is consumed only if the option accepts it; otherwise it stays for the next
      // round of the loop.
      if (!inlineValue && i + 1 < args.size() && option->acceptsValue(args[i + 1])) inlineValue = args[++i];
      if (inlineValue && !option->acceptsValue(*inlineValue)) {
        throw UsageError("option '--" + option->longName + "' does not take '" + *inlineValue + "'");
      }
      parsed.values_[option->longName].push_back(inlineValue.value_or(""));
      continue;
    }
    if (!option->takesValue) {
      if (inlineValue) throw UsageError("option '--" + option->longName + "' takes no value");
      // The empty entry is what makes Has() true for a plain flag.
      parsed.values_[option->longName].push_back("");
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError("option '--" + option->longName + "' needs a value");
      inlineValue = args[++i];
    }
    parsed.values_[option->longName].push_back(*inlineValue);
  }
  return parsed;
}

}  // namespace vorn::cli
