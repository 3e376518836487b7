// ProgramLifecycle: how the program comes up and goes down around its main
// window: the creation sequence with the splash window and the placeholder
// picture, the About box of the Help menu, and the shut-down sequence.
//
// Installs itself in the window's hooks; must outlive the window's run.
// A start-up step that fails does not stop the steps after it: the window
// comes up complete, the splash closes, and the failures are shown together
// in the default error display. User-interface thread only.
#pragma once

#include <QPointer>

#include "app/about_window.h"

namespace vorn {

class TtesulTechVornSpline;

class ProgramLifecycle {
 public:
  explicit ProgramLifecycle(TtesulTechVornSpline& window);

  // FormCreate of the main window.
  void FormCreate();
  // FormClose of the main window; false keeps it open (a save the user
  // asked for failed, so closing now would lose the changes).
  bool FormClose();
  void AboutSubHelp1Click();

  TfrmAbout* Splash() const { return splash_; }

 private:
  void WriteStartLog();
  void ShowSplash();
  void LoadPlaceholder();
  void SetResizePageDefaults();

  TtesulTechVornSpline& window_;
  QPointer<TfrmAbout> splash_;
};

}  // namespace vorn
