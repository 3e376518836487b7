// Opens the batch window from the main window's File menu entry "Multi
// Image Resize" and its link "Switch to multi Image Resize": modal, with no
// owner, in the main window's language, sharing its command lock.
#pragma once

namespace vorn {

class TfrmMultiResize;
class TtesulTechVornSpline;

void InstallBatch(TtesulTechVornSpline& window);

// MultiResize1Click and lblMultiImageClick: shows the window until the user
// closes it. A run still going on then ends on its own.
void OpenBatchWindow(TtesulTechVornSpline& window);

}  // namespace vorn
