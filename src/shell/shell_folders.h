// The folders the program reads and writes, mapped onto Linux.
//
// Every folder path ends with "/" except the log folder and the documents
// and pictures folders, which come as the platform gives them. The functions
// that say so create their folder (with any missing parent) each time they
// are asked; a folder that cannot be created is not reported, and the reads
// and writes inside it fail or fall back as their callers describe.
//
// Meant for the user-interface thread; the process-wide state below (local
// mode, root overrides) is set at start-up or by tests, before other threads
// exist.
#pragma once

#include <string>

namespace vorn {

// The platform folders everything else is built on. Tests replace them with
// temporary folders; an empty field means the platform's own value.
struct ShellFolderRoots {
  std::string program;     // folder of the running executable (see FindProgramLayout)
  std::string userConfig;  // per-user configuration folder (~/.config)
  std::string userState;   // per-user state folder (~/.local/state)
  std::string systemTemp;  // the system's temporary folder
};

void SetShellFolderRoots(const ShellFolderRoots& roots);
void ResetShellFolderRoots();

// Selects the settings folder; settled once at start-up (config_store.h).
bool LocalMode();
void SetLocalMode(bool on);

// Where the program's own files are, for an executable in `executableFolder`.
// The build folder and a self-contained copy keep "language/" beside the
// executable, and that folder is the program folder. An installed copy keeps
// its executables in PREFIX/bin and its files in PREFIX/share/vorn/: that
// folder is then the program folder, and the program never writes into it,
// whoever may write there, so that a package's files stay as installed.
struct ProgramLayout {
  std::string folder;  // ends with "/"
  bool installed = false;
};
ProgramLayout FindProgramLayout(const std::string& executableFolder);

std::string GetProgramFolder();
// True when the log, the error file and the local-mode store may go into the
// program folder: a copy that is not installed, in a folder the user can
// write.
bool ProgramFolderTakesWrites();
// Local mode: program folder + "etc/" (created unless the program folder takes
// no writes); otherwise the per-user configuration folder +
// "Tesul Tech Resizer/etc/" (created).
std::string GetSettingsFolder();
// Program folder + "language/". Not created.
std::string GetLanguageFolder();
// Program folder + "log" (no trailing "/"), or the per-user state folder's
// "log" when the program folder cannot take it (an installed copy, or a
// folder the user cannot write). Created.
std::string GetLogFolder();
// "errori.txt" in the program folder, or in the per-user state folder when
// the program folder takes no writes. Not created.
std::string GetErrorFile();
// The per-user state folder + "Tesul Tech Resizer/". Not created.
std::string GetUserStateFolder();
// The system's temporary folder + "vornResizer/", shared by every running
// instance. Created. Temporary files belong in GetTempFolder() (temp_folder.h).
std::string GetTempRoot();
// The user's documents folder, or empty when there is none. Not created.
std::string GetDocumentsFolder();
// The user's pictures folder, else the documents folder. Not created.
std::string GetPicturesFolder();

// `folder` with one trailing "/".
std::string WithTrailingSlash(std::string folder);
// Creates `folder` and its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& folder);

}  // namespace vorn
