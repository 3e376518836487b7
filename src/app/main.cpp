// The desktop program: creates the main window, runs its creation sequence
// and the event loop; the program ends when the main window has closed.
#include <QApplication>

#include "app/program_icon.h"
#include "app/program_lifecycle.h"
#include "resize/resize_install.h"
#include "shell/edits/edit_commands.h"
#include "shell/gui/main_window.h"
#include "shell/gui/program_identity.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("vornresizer");
  QApplication::setApplicationDisplayName(vorn::kApplicationTitle);
  QApplication::setDesktopFileName(VORN_APP_ID);
  QApplication::setWindowIcon(vorn::ProgramIcon());
  vorn::TtesulTechVornSpline window;
  vorn::InstallResize(window);
  vorn::InstallEditCommands(window);
  vorn::ProgramLifecycle lifecycle(window);
  lifecycle.FormCreate();
  window.CentreOnScreen();
  window.show();
  return QApplication::exec();
}
