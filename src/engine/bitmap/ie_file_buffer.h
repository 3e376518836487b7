// TIEFileBuffer: the temporary file behind a pixel buffer in the
// temporary-file location, with the row views mapped from it.
//
// One owner thread at a time. A view is a private memory block filled from
// the file on request and written back on release when it was fetched with
// the write bit.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace vorn {

class TIEFileBuffer {
 public:
  struct View {
    std::int64_t offset = 0;
    std::int32_t length = 0;
    std::unique_ptr<std::uint8_t[]> block;
    std::uint8_t access = 0;
  };

  TIEFileBuffer() = default;
  ~TIEFileBuffer();
  TIEFileBuffer(const TIEFileBuffer&) = delete;
  TIEFileBuffer& operator=(const TIEFileBuffer&) = delete;

  // Creates "IMG-XXXXXXXX.tmp" in the folder (the engine's temp folder when
  // empty) and sizes it; false when that fails (nothing is left behind).
  bool Create(const std::string& folder, std::int64_t size);
  // Closes and deletes the file, dropping every view without writing back.
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& FileName() const { return fileName_; }
  std::int64_t Size() const { return size_; }

  // Maps [offset, offset + length) into a new view and returns it.
  View* Map(std::int64_t offset, std::int32_t length, std::uint8_t access);
  // Writes the view back when it was fetched with the write bit, then frees it.
  void Unmap(View* view);

  // Raw block I/O used by the whole-file copy between two buffers.
  bool ReadAt(std::int64_t offset, void* data, std::int64_t length) const;
  bool WriteAt(std::int64_t offset, const void* data, std::int64_t length) const;

 private:
  int fd_ = -1;
  std::string fileName_;
  std::int64_t size_ = 0;
  std::list<View> views_;
};

// The folder temporary-file buffers go to: the engine setting, else the
// system's temporary folder; always ends with '/'.
std::string TempFileFolder();

}  // namespace vorn
