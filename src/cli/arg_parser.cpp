#include "cli/arg_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vorn::cli {
namespace {

const OptionSpec* FindLong(const std::vector<OptionSpec>& specs, const std::string& name) {
  for (const auto& spec : specs) {
    if (spec.longName == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& specs, char name) {
  for (const auto& spec : specs) {
    if (spec.shortName != 0 && spec.shortName == name) return &spec;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ParsedArgs::Value(const std::string& longName) const {
  const auto it = values_.find(longName);
  if (it == values_.end()) return std::nullopt;
  return it->second;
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
  if (text.empty() || *end != '\0' || errno == ERANGE)
    throw UsageError(what + " expects a whole number, not '" + text + "'");
  return value;
}

double ParseNumber(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    throw UsageError(what + " expects a number, not '" + text + "'");
  }
  return value;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs) {
  ParsedArgs parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) inlineValue = arg.substr(eq + 1);
      spec = FindLong(specs, name);
    } else if (arg.size() >= 2) {
      spec = FindShort(specs, arg[1]);
      if (spec && arg.size() > 2) inlineValue = arg.substr(2);
    }
    if (spec == nullptr) throw UsageError("unknown option '" + arg + "'");
    if (!spec->takesValue) {
      if (inlineValue) throw UsageError("option '--" + spec->longName + "' takes no value");
      parsed.values_[spec->longName] = "";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError("option '--" + spec->longName + "' needs a value");
      inlineValue = args[++i];
    }
    parsed.values_[spec->longName] = *inlineValue;
  }
  return parsed;
}

}  // namespace vorn::cli
