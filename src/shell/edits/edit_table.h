// The edit commands of the main window as data: what starts each one (its
// link and its menu item), the log lines around it, the operation, and
// whether "Work done" follows. The operation's parameters are read from the
// pages when the command starts, so a value typed later does not count.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QObject;

namespace vorn {

class TImageProc;
class TtesulTechVornSpline;

// One edit, its parameters already read.
struct PreparedEdit {
  std::string logBefore;  // empty: none
  std::function<void(TImageProc& proc)> operation;
  std::string logAfter;  // empty: none
  bool workDone = false;
};

struct EditCommand {
  QString name;                    // the progress window's and the lock's name
  std::vector<QObject*> triggers;  // links (clicked) and menu items (triggered)
  std::function<PreparedEdit()> prepare;
};

std::vector<EditCommand> BuildEditCommands(TtesulTechVornSpline& window);

}  // namespace vorn
