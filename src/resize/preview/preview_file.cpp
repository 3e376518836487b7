/*
 * Covers the steps around a preview file: choosing its folder, building its name, working out the
 * zoom and deleting the file at the end of a scope.
 */
#include "resize/preview/preview_file.h"

#include <unistd.h>

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace vorn {

std::string PreviewFolder(const std::string& historyFolder, const std::string& tempFolder) {
  if (historyFolder.empty()) return tempFolder;
  const QFileInfo folder(QString::fromStdString(historyFolder));
  // Asked of the system, which knows the folder's rights for this user.
  if (!folder.isDir() || ::access(historyFolder.c_str(), W_OK | X_OK) != 0) return tempFolder;
  return historyFolder;
}

std::string PreviewFileName(const std::string& folder, int number) {
  return folder + "A" + std::to_string(number) + ".bmp";
}

float PreviewZoom(int targetWidth, int currentWidth) {
  if (currentWidth <= 0) return 100.0f;
  // Held in 64 bits so that negating the smallest int cannot overflow.
  long long width = targetWidth;
  if (targetWidth == 0 || targetWidth == -1) width = currentWidth;
  if (width < 0) width = -width;
  // A target of 300 for a width of 1200 gives 25.
  return static_cast<float>(static_cast<long double>(width) / currentWidth * 100);
}

// The result is ignored, so a file that was never written is no error.
PreviewFileRemover::~PreviewFileRemover() { std::remove(fileName_.c_str()); }

}  // namespace vorn
