// Exceptions of the file layer.
//
// EIOFileError is the only exception LoadFromFile and SaveToFile let out: the
// file could not be opened, created or written. Its message is the text the
// user sees ("Cannot open file "%s". %s" with the system's reason).
// IOCodecError is thrown by codecs inside a load or save and never leaves
// TImageIO: it becomes the aborted flag.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn {

class EIOFileError : public std::runtime_error {
 public:
  enum class ErrorKind { Open, Create, Write };
  // `error` is the errno value whose text becomes the reason.
  EIOFileError(ErrorKind kind, const std::string& fileName, int error);
  ErrorKind Kind() const { return kind_; }
  int Error() const { return error_; }

 private:
  ErrorKind kind_;
  int error_;
};

class IOCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vorn
