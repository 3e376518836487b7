/*
 * Builds the menus top-down: a builder per menu makes the QMenu, appends its items in the order
 * they are shown and stores the pointers in the shared MainMenus struct. The small helpers create
 * one entry and name it in the same step, so no entry is left without the name it is looked up by.
 * Nothing is connected here, and the language menu is left empty.
 */
#include "shell/gui/main_menus.h"

#include <QAction>
#include <QMenu>

namespace vorn {

namespace {

QMenu* NewMenu(QWidget* owner, const char* name) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(name);
  return menu;
}

// The new action is a child of `menu` and goes away with it. Entries are appended, so the order of
// the calls in the builders is the order on screen.
QAction* Item(QMenu* menu, const char* name, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  return action;
}

// Named for the language files, which list it; without a text, so that it
// is drawn as a plain line.
void Separator(QMenu* menu, const char* name) {
  // The pointer is not kept in MainMenus; later code can reach the line by its object name.
  QAction* separator = menu->addSeparator();
  separator->setObjectName(name);
}

// Menu and item share one name, so a lookup by name has to give the type as well, QMenu or
// QAction, to get the intended one.
QMenu* Submenu(QMenu* menu, const char* name, const QString& text) {
  QMenu* submenu = menu->addMenu(text);
  submenu->setObjectName(name);
  submenu->menuAction()->setObjectName(name);
  return submenu;
}

void BuildFileMenu(QWidget* owner, MainMenus& m) {
  m.pFileMenu = NewMenu(owner, "pFileMenu");
  m.openSubFile = Item(m.pFileMenu, "openSubFile", "Open");
  m.saveSubFile = Item(m.pFileMenu, "saveSubFile", "Save");
  m.saveAsSubFile = Item(m.pFileMenu, "saveAsSubFile", "Save As");
  m.MultiResize1 = Item(m.pFileMenu, "MultiResize1", "Multi Image Resize");
  m.recentFilesSubFile = Submenu(m.pFileMenu, "recentFilesSubFile", "Recent files");
  Separator(m.pFileMenu, "N4");
  m.ExitSubFile = Item(m.pFileMenu, "ExitSubFile", "Exit");
}

void BuildEditMenu(QWidget* owner, MainMenus& m) {
  m.pEditMenu = NewMenu(owner, "pEditMenu");
  m.undoSubEdit = Item(m.pEditMenu, "undoSubEdit", "Undo");
  m.redoSubEdit = Item(m.pEditMenu, "redoSubEdit", "Redo");
}

// A submenu has to be made before its items, because they are added through the pointer just
// stored in `m`.
void BuildImageMenu(QWidget* owner, MainMenus& m) {
  m.pImageMenu = NewMenu(owner, "pImageMenu");
  m.resampleSubImage = Item(m.pImageMenu, "resampleSubImage", "Resample");
  m.effectsMenuSubImage = Submenu(m.pImageMenu, "effectsMenuSubImage", "Effects");
  m.sharpenSubEffects = Item(m.effectsMenuSubImage, "sharpenSubEffects", "Tune Sharp");
  m.blusSubEffects = Item(m.effectsMenuSubImage, "blusSubEffects", "Tune Blur");
  Separator(m.effectsMenuSubImage, "N5");
  m.embossSubEffects = Item(m.effectsMenuSubImage, "embossSubEffects", "Emboss");
  m.blackAndWhiteSubEffects = Item(m.effectsMenuSubImage, "blackAndWhiteSubEffects", "Black and white");
  m.mirrorMenuSubImage = Submenu(m.pImageMenu, "mirrorMenuSubImage", "Mirror");
  m.horizontalSubMirror = Item(m.mirrorMenuSubImage, "horizontalSubMirror", "Horizontal");
  m.verticalSubMirror = Item(m.mirrorMenuSubImage, "verticalSubMirror", "Vertical");
  m.rotateMenuSubImage = Submenu(m.pImageMenu, "rotateMenuSubImage", "Rotate");
  // The degree sign is outside ASCII, so the text is decoded as UTF-8 explicitly.
  m.rotate90subRotate = Item(m.rotateMenuSubImage, "rotate90subRotate", QString::fromUtf8("Rotate 90° ClockWise"));
  m.rotateCW90SubRotate =
      Item(m.rotateMenuSubImage, "rotateCW90SubRotate", QString::fromUtf8("Rotete 90° CounterClockWise"));
  m.rotate180subRotate = Item(m.rotateMenuSubImage, "rotate180subRotate", QString::fromUtf8("Rotate 180°"));
  m.rotateCustomSubRotate = Item(m.rotateMenuSubImage, "rotateCustomSubRotate", "Rotate custom ...");
}

void BuildHelpMenu(QWidget* owner, MainMenus& m) {
  m.pHelpMenu = NewMenu(owner, "pHelpMenu");
  m.TesulTechHomePage1 = Item(m.pHelpMenu, "TesulTechHomePage1", "Tesul Tech Home Page");
  Separator(m.pHelpMenu, "N6");
  m.About1 = Item(m.pHelpMenu, "About1", "About");
}

}  // namespace

// The struct holds plain pointers, so copies of it refer to the same menus and stay valid as long
// as `owner` lives. The order of the calls does not set the order of the titles in the window.
MainMenus BuildMainMenus(QWidget* owner) {
  MainMenus menus;
  BuildFileMenu(owner, menus);
  BuildEditMenu(owner, menus);
  BuildImageMenu(owner, menus);
  menus.pLangMenu = NewMenu(owner, "pLangMenu");
  BuildHelpMenu(owner, menus);
  return menus;
}

}  // namespace vorn
