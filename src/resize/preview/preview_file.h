// The preview's hand-over: where the preview file goes, its name, the
// zoom, and the file's removal once the window has closed.
//
// Pure functions of their arguments, apart from the folder test and the
// removal; user-interface thread.
#pragma once

#include <string>

namespace vorn {

// The preview file's number is drawn from 0 to this value.
inline constexpr int kMaxPreviewNumber = 99999;

// The document's history folder, when there is one and it can be written
// in; otherwise `tempFolder` (the instance's temp folder). Both end in "/".
std::string PreviewFolder(const std::string& historyFolder, const std::string& tempFolder);

// `folder` + "A" + the number + ".bmp": a name that never coincides with
// one of the history's numbered snapshots.
std::string PreviewFileName(const std::string& folder, int number);

// The zoom in percent, in single precision, from the target width alone:
// target width / current width x 100. A target width of 0 or -1 keeps the
// picture's width (100 %), any other negative one stands for its absolute
// value; an empty picture shows at 100 %.
float PreviewZoom(int targetWidth, int currentWidth);

// Removes the file when it goes out of scope, whatever ended the scope.
class PreviewFileRemover {
 public:
  explicit PreviewFileRemover(std::string fileName) : fileName_(std::move(fileName)) {}
  ~PreviewFileRemover();
  PreviewFileRemover(const PreviewFileRemover&) = delete;
  PreviewFileRemover& operator=(const PreviewFileRemover&) = delete;

 private:
  std::string fileName_;
};

}  // namespace vorn
