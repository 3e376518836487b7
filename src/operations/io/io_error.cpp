#include "operations/io/io_error.h"

#include <cstring>

namespace vorn {
namespace {

std::string FormatMessage(EIOFileError::ErrorKind kind, const std::string& fileName, int error) {
  const char* verb = "open";
  if (kind == EIOFileError::ErrorKind::Create) verb = "create";
  if (kind == EIOFileError::ErrorKind::Write) verb = "write";
  // strerror_r (GNU form) because loads and saves run on worker threads too.
  char buffer[256];
  const char* reason = strerror_r(error, buffer, sizeof buffer);
  return std::string("Cannot ") + verb + " file \"" + fileName + "\". " + reason;
}

}  // namespace

EIOFileError::EIOFileError(ErrorKind kind, const std::string& fileName, int error)
    : std::runtime_error(FormatMessage(kind, fileName, error)), kind_(kind), error_(error) {}

}  // namespace vorn
