// Temporary files of this running instance, and their removal.
//
// Every running instance keeps its temporary files (history folders, the
// resize hand-over file, the preview file, file-backed pixel buffers) in a
// private folder of its own inside the shared temp root, named by its user
// and process ids. Removing the temporary files at exit therefore touches
// only that folder, never another instance's undo history or the file a
// resize in another instance is working on. Folders left by instances that
// are no longer running are removed when this instance makes its own.
//
// User-interface thread only. Removal reports no failure: what cannot be
// deleted stays where it is and the walk goes on.
#pragma once

#include <sys/types.h>

#include <string>

namespace vorn {

// This instance's folder inside the temp root, with a trailing "/"; created
// (private to the user) every time it is asked for. Throws FileAccessError
// when it cannot be made, or when its name is taken by anything but a folder
// of this user's.
std::string GetTempFolder();

// The folder name an instance of user `uid` with process id `pid` uses.
std::string InstanceFolderName(uid_t uid, pid_t pid);

// Removes the temporary files below `folder`: first every file whose
// lower-cased name contains ".bmp" or ".txt" anywhere, then the folder itself
// with everything still inside it (write permission restored first).
// Symbolic links are removed, never followed. An empty `folder` or the temp
// root itself means this instance's folder, after which the temp root goes
// too when nothing else is left in it.
void CleanTempFolder(const std::string& folder = {});

// The first step of CleanTempFolder on its own: deletes the ".bmp"/".txt"
// files below `folder`, leaving everything else.
void DeleteTempFiles(const std::string& folder);

// Cleans the folders of this user's instances that are no longer running.
void RemoveStaleInstanceFolders();

}  // namespace vorn
