// RunCommand: the application's default error display around every
// user-interface command.
//
// A command that raises an exception ends at that point; the exception's
// message is shown in a critical message box with an OK button, and the
// program goes on. No exception crosses the Qt event loop. User-interface
// thread only. Tests replace the display so that no modal box blocks them.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vorn {

using ErrorDisplay = std::function<void(QWidget* parent, const QString& message)>;

// An empty function restores the message box.
void SetErrorDisplay(ErrorDisplay display);
void ShowDefaultError(QWidget* parent, const QString& message);

// Runs `command`; returns false when it raised (and the error was shown).
bool RunCommand(QWidget* parent, const std::function<void()>& command);

// Runs `command` and gives the message of the error it raised, for callers
// that show errors later or together (start-up); nothing is shown here.
std::optional<QString> CatchCommandError(const std::function<void()>& command);

}  // namespace vorn
