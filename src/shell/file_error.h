// FileAccessError: the failure raised when a settings, language or log file
// cannot be written. Its message is the text the user sees in the default
// error display ("Unable to write to %s", "Cannot open file "%s". %s").
#pragma once

#include <stdexcept>
#include <string>

namespace vorn {

class FileAccessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vorn
