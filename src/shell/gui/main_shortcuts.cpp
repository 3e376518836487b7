/*
 * Puts key sequences on existing menu items and on three extra zoom actions, and registers them
 * with the window so that Qt finds them whatever has the focus. The menus must have been built
 * before, since their pointers are used unchecked.
 */
#include "shell/gui/main_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "shell/gui/main_menus.h"
#include "shell/gui/zoom_bar.h"

namespace vorn {

namespace {

// The window holds the item too, so its shortcut works while no menu is open.
void Bind(QWidget& window, QAction* item, const QList<QKeySequence>& keys) {
  // Replaces the item's earlier shortcuts. A menu shows the first key of the list, so redo is
  // shown with Ctrl+Y.
  item->setShortcuts(keys);
  item->setShortcutContext(Qt::WindowShortcut);
  window.addAction(item);
}

// These actions stand in no menu; the window owns them.
QAction* ZoomAction(QWidget& window, const char* name, const QList<QKeySequence>& keys) {
  auto* action = new QAction(&window);
  action->setObjectName(name);
  Bind(window, action, keys);
  return action;
}

}  // namespace

void InstallShortcuts(QWidget& window, const MainMenus& menus, ZoomBarWidget& zoom) {
  Bind(window, menus.openSubFile, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  Bind(window, menus.saveSubFile, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  Bind(window, menus.saveAsSubFile, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  Bind(window, menus.undoSubEdit, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  Bind(window, menus.redoSubEdit, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  Bind(window, menus.ExitSubFile, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  // On many keyboards plus is Shift with the equals key, so Ctrl+= spares the user the Shift.
  QObject::connect(
      ZoomAction(window, "zoomIn", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
      &QAction::triggered, &zoom, &ZoomBarWidget::btnZoomPlusClick);
  QObject::connect(ZoomAction(window, "zoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}), &QAction::triggered, &zoom,
                   &ZoomBarWidget::btnZoomMinusClick);
  QObject::connect(ZoomAction(window, "zoomActualSize", {QKeySequence(Qt::CTRL | Qt::Key_0)}), &QAction::triggered,
                   &zoom, &ZoomBarWidget::btnZoom100Click);
}

}  // namespace vorn
