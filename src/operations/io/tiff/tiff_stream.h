// TiffStream: a libtiff handle over one of our streams, with libtiff's
// error and warning messages kept here instead of printed.
//
// The stream (a IOInput, a byte vector, or a stdio file being written)
// belongs to the caller and must outlive the handle; the handle is closed by
// the destructor. libtiff never opens the file by name and never writes to
// stderr: the first error message is kept for the aborted flag's reason, and
// warnings are kept so a reader can tell a premature end of fax data. One
// thread at a time per handle; handles on different streams are independent.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/io_input.h"

namespace vorn {

class TiffStream {
 public:
  // Reading a file; Handle() is null when libtiff refused its header.
  explicit TiffStream(IOInput& input);
  // Reading bytes held in memory (a synthetic file around raw fax data).
  explicit TiffStream(const std::vector<std::uint8_t>& bytes);
  // Writing a new file.
  explicit TiffStream(std::FILE* output);
  ~TiffStream();
  TiffStream(const TiffStream&) = delete;
  TiffStream& operator=(const TiffStream&) = delete;

  TIFF* Handle() const { return tiff_; }
  // Closes the handle now (a writer's last directory is written here);
  // false when libtiff reported an error while closing.
  bool Close();

  // The first error libtiff reported, or `fallback` when it reported none.
  std::string Error(const std::string& fallback) const;
  bool HasError() const { return !firstError_.empty(); }
  // Whether any warning so far contained `fragment`.
  bool WarnedAbout(const char* fragment) const;
  void ClearWarnings() { warnings_.clear(); }

  // Backend of the stream; defined in the .cpp.
  class Backend;

 private:
  void Open(const char* mode);
  static int OnError(TIFF* tiff, void* self, const char* module, const char* format, va_list args);
  static int OnWarning(TIFF* tiff, void* self, const char* module, const char* format, va_list args);

  std::unique_ptr<Backend> backend_;
  TIFF* tiff_ = nullptr;
  std::string firstError_;
  std::vector<std::string> warnings_;
};

}  // namespace vorn
