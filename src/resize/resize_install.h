// Installs the Resize page's size model, the single-image resize job and the
// filter preview's link into the main window. All belong to the window (Qt
// children).
#pragma once

namespace vorn {

class PreviewLink;
class ResizeJob;
class ResizePage;
class TtesulTechVornSpline;

struct ResizeParts {
  ResizePage* page = nullptr;
  ResizeJob* job = nullptr;
  PreviewLink* preview = nullptr;
};

ResizeParts InstallResize(TtesulTechVornSpline& window);

}  // namespace vorn
