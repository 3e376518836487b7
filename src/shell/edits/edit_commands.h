// EditCommands: runs the main window's edit commands (see edit_table.h).
//
// Every command, in this order: the document is marked modified, the first
// log line is written, an undo snapshot is taken, the operation runs, the
// second log line is written, and the title, the Resize page's size fields
// and the status line are refreshed; sharpen and soften then say "Work done".
// A snapshot that cannot be written stops the command before the picture
// changes (and the modified flag goes back to what it was).
//
// The operation runs off the interface thread under the window's command
// lock, on a copy of the picture that replaces the document's when it is
// done, so a long edit never freezes the window; a progress window naming
// the edit appears when it lasts more than a moment. The result is the
// operation's own, byte for byte.
//
// Owned by the window (Qt parent); user-interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "shell/edits/edit_table.h"

namespace vorn {

class TtesulTechVornSpline;

class EditCommands : public QObject {
  Q_OBJECT

 public:
  // How long an edit runs before its progress window opens.
  static constexpr int kWindowDelayMs = 400;

  explicit EditCommands(TtesulTechVornSpline& window);

  const std::vector<EditCommand>& Commands() const { return commands_; }
  // Starts `command`; throws when another job holds the lock or the snapshot
  // cannot be written.
  void Run(const EditCommand& command);

  // Replaces the "Work done" message box (tests).
  std::function<void(const QString& text)> ShowInformation;
  // Runs on the worker before the operation (tests hold an edit open here).
  std::function<void()> BeforeOperation;

 signals:
  // After the edit's last step, with the commands back.
  void finished(bool succeeded);

 private:
  void Connect(const EditCommand& command);
  void Finish(const QString& name, const PreparedEdit& edit, bool succeeded, const std::string& error);

  TtesulTechVornSpline& window_;
  std::vector<EditCommand> commands_;
};

// Creates the edit commands for `window` and wires them.
EditCommands* InstallEditCommands(TtesulTechVornSpline& window);

}  // namespace vorn
