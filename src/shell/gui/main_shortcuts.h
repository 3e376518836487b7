// The main window's keyboard shortcuts: Ctrl+O open, Ctrl+S save,
// Ctrl+Shift+S save as, Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+Q
// quit, on the menu items themselves (so the menus show them); Ctrl+plus
// (or Ctrl+=), Ctrl+minus and Ctrl+0 zoom in, out and back to 100 %.
//
// They work wherever the focus is in the window. The items' own enabled
// state governs them: the interface lock disables the ones it covers.
// User-interface thread only.
#pragma once

class QWidget;

namespace vorn {

struct MainMenus;
class ZoomBarWidget;

void InstallShortcuts(QWidget& window, const MainMenus& menus, ZoomBarWidget& zoom);

}  // namespace vorn
