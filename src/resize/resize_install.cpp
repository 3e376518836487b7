/*
 * Creates the Resize page's parts for one window; the page comes first because the preview link's
 * callback keeps a pointer to it.
 */
#include "resize/resize_install.h"

#include "resize/batch/batch_install.h"
#include "resize/preview/preview_link.h"
#include "resize/resize_job.h"
#include "resize/resize_page.h"

namespace vorn {

ResizeParts InstallResize(TtesulTechVornSpline& window) {
  ResizeParts parts;
  parts.page = new ResizePage(window);
  parts.job = new ResizeJob(window);
  parts.preview = new PreviewLink(window, [page = parts.page] { page->seHeightExit(); });
  InstallBatch(window);
  return parts;
}

}  // namespace vorn
