// TSafeFileWriter: writes a file through a temporary file in the target's
// folder and renames it over the target only on Commit(), so a save that
// fails part-way leaves the old file whole.
//
// The constructor refuses what a plain create would refuse (a folder, a
// read-only file, a missing folder) with EIOFileError (Create) and the
// system's reason. A symbolic link is followed: the file it points to is
// replaced, the link stays. An existing file keeps its permission bits; a
// new one gets 0666 less the umask, as a plain create would. Destroying an
// uncommitted writer deletes the temporary file. One thread at a time.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace vorn {

class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const std::string& target);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  std::FILE* File() { return file_; }
  const std::string& TempName() const { return tempName_; }

  // Flushes, syncs and renames over the target; EIOFileError (Write) with
  // the system's reason when any of that fails (the target is untouched).
  void Commit();
  // Deletes the temporary file; the target is untouched.
  void Discard();

 private:
  void OpenTempFile();

  std::string target_;     // as the caller named it, for messages
  std::string finalPath_;  // the file actually replaced (links followed)
  std::string tempName_;
  std::FILE* file_ = nullptr;
  bool keepMode_ = false;
  mode_t mode_ = 0;
};

}  // namespace vorn
