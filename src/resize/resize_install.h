// Installs the Resize page's size model and the single-image resize job into
// the main window. Both belong to the window (Qt children).
#pragma once

namespace vorn {

class ResizeJob;
class ResizePage;
class TtesulTechVornSpline;

struct ResizeParts {
  ResizePage* page = nullptr;
  ResizeJob* job = nullptr;
};

ResizeParts InstallResize(TtesulTechVornSpline& window);

}  // namespace vorn
