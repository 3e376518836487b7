// MenuStripKeys: the main window's menu strip worked from the keyboard, the
// way a menu bar is.
//
// F10, or Alt pressed and released on its own, puts the focus on the first
// menu title (and takes it back where it was when pressed again); Left and
// Right move between the titles; Down, Enter, Return or Space opens the
// focused title's menu. In an open menu, Right on an item without a submenu
// opens the next title's menu and Left the previous one's, round the strip,
// so every item can be reached without a mouse.
//
// Watches key events of the application while the window lives, but acts
// only on those meant for the window, its titles and its menus. Owned by the
// window; user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QMenu;
class QWidget;

namespace vorn {

class ClickableLabel;

class MenuStripKeys : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kTitleCount = 5;
  // Opens `menu` under `title`, as a click on the title does.
  using OpenMenu = std::function<void(ClickableLabel& title, QMenu& menu)>;

  MenuStripKeys(QWidget& window, const std::array<ClickableLabel*, kTitleCount>& titles,
                const std::array<QMenu*, kTitleCount>& menus, OpenMenu open);
  ~MenuStripKeys() override;

  // F10 and a lone Alt.
  void ToggleStripFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int TitleIndex(const QObject* object) const;
  int MenuIndex(const QObject* object) const;
  bool TitleKey(int index, int key);
  bool MenuKey(int index, QMenu& menu, int key);
  void WatchLoneAlt(QObject* watched, QEvent* event);
  void FocusTitle(int index);
  void OpenAt(int index);

  QWidget& window_;
  std::array<ClickableLabel*, kTitleCount> titles_;
  std::array<QMenu*, kTitleCount> menus_;
  OpenMenu open_;
  QPointer<QWidget> focusBeforeStrip_;
  bool loneAlt_ = false;
};

}  // namespace vorn
