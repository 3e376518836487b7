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

bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  QString message;
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Out of memory");
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  ShowDefaultError(parent, message);
  return false;
}

}  // namespace vorn
