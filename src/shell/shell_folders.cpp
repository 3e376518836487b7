#include "shell/shell_folders.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

constexpr const char* kVendorFolder = "Tesul Tech Resizer/";
constexpr const char* kLanguageSubfolder = "language";

// The installed files' folder as seen from the executables' folder; the
// build passes the one its install rules use.
#ifndef VORN_DATA_FROM_BINDIR
#define VORN_DATA_FROM_BINDIR "../share/vorn"
#endif

ShellFolderRoots& RootOverrides() {
  static ShellFolderRoots roots;
  return roots;
}

bool& LocalModeFlag() {
  static bool on = false;
  return on;
}

std::string OrPlatform(const std::string& overridden, std::string (*platform)()) {
  return WithTrailingSlash(overridden.empty() ? platform() : overridden);
}

std::string ExecutableFolder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path().string() : executable.parent_path().string();
}

std::string StandardLocation(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location).toStdString();
}

std::string PlatformUserConfig() { return StandardLocation(QStandardPaths::GenericConfigLocation); }

// Qt 6.4 has no state location yet; this is the XDG rule it later adopted.
std::string PlatformUserState() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
  if (QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment.toStdString();
  return (QDir::homePath() + "/.local/state").toStdString();
}

std::string PlatformTemp() { return QDir::tempPath().toStdString(); }

ProgramLayout Layout() { return FindProgramLayout(OrPlatform(RootOverrides().program, ExecutableFolder)); }

std::string ProgramFolder() { return Layout().folder; }

bool HoldsLanguages(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder / kLanguageSubfolder, error);
}

bool IsWritableFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// A folder that exists (or was just created) and takes new files.
bool CanWriteInto(const std::string& folder) { return EnsureFolder(folder) && IsWritableFolder(folder); }

}  // namespace

void SetShellFolderRoots(const ShellFolderRoots& roots) { RootOverrides() = roots; }
void ResetShellFolderRoots() { RootOverrides() = {}; }

bool LocalMode() { return LocalModeFlag(); }
void SetLocalMode(bool on) { LocalModeFlag() = on; }

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

ProgramLayout FindProgramLayout(const std::string& executableFolder) {
  const std::string beside = WithTrailingSlash(executableFolder);
  if (HoldsLanguages(beside)) return {beside, false};
  const std::filesystem::path installed = (std::filesystem::path(beside) / VORN_DATA_FROM_BINDIR).lexically_normal();
  if (HoldsLanguages(installed)) return {WithTrailingSlash(installed.string()), true};
  return {beside, false};
}

std::string GetProgramFolder() { return ProgramFolder(); }

bool ProgramFolderTakesWrites() {
  const ProgramLayout layout = Layout();
  return !layout.installed && IsWritableFolder(layout.folder);
}

std::string GetSettingsFolder() {
  if (LocalMode()) {
    // The local-mode probe of an installed copy reads without leaving a
    // trace; a folder an administrator made there is used as it is.
    const std::string folder = ProgramFolder() + "etc/";
    if (ProgramFolderTakesWrites()) EnsureFolder(folder);
    return folder;
  }
  const std::string folder = OrPlatform(RootOverrides().userConfig, PlatformUserConfig) + kVendorFolder + "etc/";
  EnsureFolder(folder);
  return folder;
}

std::string GetLanguageFolder() { return ProgramFolder() + kLanguageSubfolder + "/"; }

std::string GetUserStateFolder() { return OrPlatform(RootOverrides().userState, PlatformUserState) + kVendorFolder; }

std::string GetLogFolder() {
  const std::string beside = ProgramFolder() + "log";
  if (ProgramFolderTakesWrites() && CanWriteInto(beside)) return beside;
  const std::string perUser = GetUserStateFolder() + "log";
  EnsureFolder(perUser);
  return perUser;
}

std::string GetErrorFile() {
  const std::string folder = ProgramFolderTakesWrites() ? ProgramFolder() : GetUserStateFolder();
  return folder + "errori.txt";
}

std::string GetTempRoot() {
  const std::string root = OrPlatform(RootOverrides().systemTemp, PlatformTemp) + "vornResizer/";
  std::error_code error;
  if (!std::filesystem::exists(root, error) && EnsureFolder(root)) {
    // Shared like the system temp folder itself: every user's instances keep
    // their own private folder in it, and the sticky bit stops one user from
    // removing another's.
    std::filesystem::permissions(root, std::filesystem::perms::all | std::filesystem::perms::sticky_bit, error);
  }
  return root;
}

std::string GetDocumentsFolder() { return StandardLocation(QStandardPaths::DocumentsLocation); }

std::string GetPicturesFolder() {
  const std::string pictures = StandardLocation(QStandardPaths::PicturesLocation);
  return pictures.empty() ? GetDocumentsFolder() : pictures;
}

}  // namespace vorn
