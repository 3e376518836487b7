/*
 * Connects a menu entry and a link to one function that runs the batch window as a modal dialog.
 */
#include "resize/batch/batch_install.h"

#include <QAction>

#include "resize/batch/batch_window.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_menus.h"
#include "shell/gui/main_window.h"
#include "shell/gui/top_bar.h"

namespace vorn {

void OpenBatchWindow(TtesulTechVornSpline& window) {
  auto* batch = new TfrmMultiResize(window.CurrentLanguageFile(), nullptr, window.Lock());
  batch->exec();
  // A run may still need the window after exec returns, so the window chooses when it is deleted.
  batch->ReleaseWhenIdle();
}

void InstallBatch(TtesulTechVornSpline& window) {
  QObject::connect(window.Menus().MultiResize1, &QAction::triggered, &window, [&window] { OpenBatchWindow(window); });
  QObject::connect(window.TopBar().lblMultiImage, &LinkLabel::clicked, &window, [&window] { OpenBatchWindow(window); });
}

}  // namespace vorn
