// A small command-line parser for the `vorn` subcommands.
//
// Options take their value from the next argument even when it starts with
// '-' (so "-W -1" works) or after '=' ("--width=-1"). Anything that is not an
// option is a positional argument; "--" ends the options. Errors are thrown
// as UsageError with a one-line message.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::cli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string longName;  // without dashes, e.g. "width"
  char shortName = 0;    // e.g. 'W', or 0
  bool takesValue = false;
  // For a flag that may take a value: the next word is its value when this
  // accepts it ("--fit 800x600" but "--fit photo.jpg" is a flag and a file).
  bool (*acceptsValue)(const std::string& word) = nullptr;
};

class ParsedArgs {
 public:
  bool Has(const std::string& longName) const { return values_.count(longName) != 0; }
  // The last value given (an option may be given several times).
  std::optional<std::string> Value(const std::string& longName) const;
  // Every value given, in order.
  std::vector<std::string> Values(const std::string& longName) const;
  // The option's value as an integer or a number; UsageError when malformed.
  std::optional<long long> Integer(const std::string& longName) const;
  std::optional<double> Number(const std::string& longName) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  friend ParsedArgs ParseArgs(const std::vector<std::string>&, const std::vector<OptionSpec>&);
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
};

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options);

long long ParseInteger(const std::string& text, const std::string& what);
double ParseNumber(const std::string& text, const std::string& what);

}  // namespace vorn::cli
