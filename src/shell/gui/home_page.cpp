/*
 * Hands the address to the desktop and returns at once if it was taken. Otherwise it blocks in a
 * modal box.
 */
#include "shell/gui/home_page.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace vorn {

void OpenHomePage(QWidget* parent, const std::string& address) {
  const QString text = QString::fromStdString(address);
  if (QDesktopServices::openUrl(QUrl(text))) return;
  QMessageBox message(QMessageBox::Information, QApplication::applicationDisplayName(),
                      "No web browser could be opened for the home page. Its address is:\n" + text, QMessageBox::Ok,
                      parent);
  message.setObjectName("HomePageMessage");
  // Message box text can't be selected by default; without these flags the user would have to
  // retype the address.
  message.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  message.exec();
}

}  // namespace vorn
