// The main window's five drop-down menus and their items, with the
// component names the language files key on and the built-in English texts.
//
// A submenu's item is its QMenu's menuAction(), named like the item; a
// separator is an action named like the separator, without a text. What
// the items do is wired by the main window and the code of the later
// commands. The menus belong to `owner`; user-interface thread only.
#pragma once

class QAction;
class QMenu;
class QWidget;

namespace vorn {

struct MainMenus {
  QMenu* pFileMenu = nullptr;
  QAction* openSubFile = nullptr;
  QAction* saveSubFile = nullptr;
  QAction* saveAsSubFile = nullptr;
  QAction* MultiResize1 = nullptr;
  QMenu* recentFilesSubFile = nullptr;
  QAction* ExitSubFile = nullptr;

  QMenu* pEditMenu = nullptr;
  QAction* undoSubEdit = nullptr;
  QAction* redoSubEdit = nullptr;

  QMenu* pImageMenu = nullptr;
  QAction* resampleSubImage = nullptr;
  QMenu* effectsMenuSubImage = nullptr;
  QAction* sharpenSubEffects = nullptr;
  QAction* blusSubEffects = nullptr;
  QAction* embossSubEffects = nullptr;
  QAction* blackAndWhiteSubEffects = nullptr;
  QMenu* mirrorMenuSubImage = nullptr;
  QAction* horizontalSubMirror = nullptr;
  QAction* verticalSubMirror = nullptr;
  QMenu* rotateMenuSubImage = nullptr;
  QAction* rotate90subRotate = nullptr;
  QAction* rotateCW90SubRotate = nullptr;
  QAction* rotate180subRotate = nullptr;
  QAction* rotateCustomSubRotate = nullptr;

  QMenu* pLangMenu = nullptr;

  QMenu* pHelpMenu = nullptr;
  QAction* TesulTechHomePage1 = nullptr;
  QAction* About1 = nullptr;
};

MainMenus BuildMainMenus(QWidget* owner);

}  // namespace vorn
