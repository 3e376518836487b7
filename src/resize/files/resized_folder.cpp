/*
 * Builds output folder names from a size: the numeric form makes a "WxH" label for the label form,
 * and BatchOutputFolder first brings its two values to whole sides.
 */
#include "resize/files/resized_folder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

namespace vorn {

std::string ResizedFolderName(int width, int height) {
  return ResizedFolderName(std::to_string(width) + "x" + std::to_string(height));
}

std::string ResizedFolderName(const std::string& sizeLabel) { return "resized to " + sizeLabel; }

int TruncatedSide(double value) {
  // NaN would pass both range tests below, and casting it to int is undefined, so it is answered
  // first.
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  if (whole <= INT32_MIN) return INT32_MIN;
  if (whole >= INT32_MAX) return INT32_MAX;
  return static_cast<int>(whole);
}

std::string BatchOutputFolder(const std::string& sourceFolder, double width, double height) {
  // operator/ adds one separator where needed: "/" gives "/resized to ...".
  const std::filesystem::path folder(sourceFolder.empty() ? "." : sourceFolder);
  return (folder / ResizedFolderName(TruncatedSide(width), TruncatedSide(height))).string();
}

}  // namespace vorn
