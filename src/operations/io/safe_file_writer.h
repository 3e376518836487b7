// SafeFileWriter: writes a file through a temporary file in the target's
// folder and renames it over the target only on Commit(), so a save that
// fails part-way leaves the old file whole.
//
// The constructor refuses what a plain create would refuse (a folder, a
// read-only file, a missing folder) with EIOFileError (Create) and the
// system's reason. A symbolic link is followed: the file it points to is
// replaced, the link stays. An existing file keeps its permission bits; a
// new one gets 0666 less the umask, as a plain create would. Destroying an
// uncommitted writer deletes the temporary file. One thread at a time.
//
// File() is a write-only, buffered stdio stream over the temporary file
// with no descriptor of its own (fileno() gives -1): it writes through the
// writer, which keeps the reason of the first failed write for Commit's
// message.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace vorn {

class SafeFileWriter {
 public:
  explicit SafeFileWriter(const std::string& target);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  std::FILE* File() { return file_; }
  const std::string& TempName() const { return tempName_; }

  // Flushes, syncs and renames over the target; EIOFileError (Write) with
  // the system's reason when any of that, or an earlier write through
  // File(), failed (the target is untouched).
  void Commit();
  // Deletes the temporary file; the target is untouched.
  void Discard();

 private:
  void OpenTempFile();
  void OpenStream();
  int CloseStream();
  // The stream's functions; `writer` is the SafeFileWriter.
  static ssize_t WriteToFile(void* writer, const char* data, std::size_t size);
  static int SeekInFile(void* writer, off64_t* offset, int whence);

  std::string target_;     // as the caller named it, for messages
  std::string finalPath_;  // the file actually replaced (links followed)
  std::string tempName_;
  int fd_ = -1;
  std::FILE* file_ = nullptr;
  // errno of the first write that failed: stdio keeps only a flag, and
  // drops the unwritten buffer with it, so a full disk would otherwise be
  // reported as a bare "Input/output error".
  int writeError_ = 0;
  bool keepMode_ = false;
  mode_t mode_ = 0;
};

}  // namespace vorn
