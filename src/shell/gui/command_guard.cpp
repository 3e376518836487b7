/*
 * Runs a command and turns whatever it throws into a message. CatchCommandError does the catching,
 * RunCommand adds the display, and ShowDefaultError passes the text to the installed display or,
 * when none is set, to a message box.
 */
#include "shell/gui/command_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <new>

namespace vorn {

namespace {

ErrorDisplay& DisplayOverride() {
  static ErrorDisplay display;
  return display;
}

}  // namespace

void SetErrorDisplay(ErrorDisplay display) { DisplayOverride() = std::move(display); }

void ShowDefaultError(QWidget* parent, const QString& message) {
  if (DisplayOverride()) {
    DisplayOverride()(parent, message);
    return;
  }
  QMessageBox::critical(parent, QApplication::applicationDisplayName(), message, QMessageBox::Ok);
}

std::optional<QString> CatchCommandError(const std::function<void()>& command) {
  // The order of the handlers matters: std::bad_alloc derives from std::exception, so behind the
  // general handler its own text would never be used.
  try {
    command();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory");
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  const std::optional<QString> message = CatchCommandError(command);
  if (message) ShowDefaultError(parent, *message);
  return !message;
}

}  // namespace vorn
