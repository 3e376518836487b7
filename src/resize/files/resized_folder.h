// The folder a resize of files writes into when the user names none:
// "resized to WxH" beside the sources. The batch window and `vorn resize`
// name it alike, so a run of either finds the other's results.
#pragma once

#include <string>

namespace vorn {

// "resized to WxH"; the second form for a size rule's label ("resized to
// long edge 1000").
std::string ResizedFolderName(int width, int height);
std::string ResizedFolderName(const std::string& sizeLabel);

// The batch window's output folder: `sourceFolder` joined with "resized to
// WxH", where the sides are the boxes' values truncated toward zero (a
// minus sign kept). A root folder gives "/resized to ...", a trailing
// separator is not doubled.
std::string BatchOutputFolder(const std::string& sourceFolder, double width, double height);

// The boxes' value as the run uses it: truncated toward zero and held to
// the range of a 32-bit side.
int TruncatedSide(double value);

}  // namespace vorn
