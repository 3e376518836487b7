/*
 * Makes the menu strip usable from the keyboard. F10 or a lone Alt moves the focus between the
 * strip and the widget that had it before; on the strip, keys move between titles or open a menu,
 * and inside an open menu Left and Right change to the neighbouring one. An event filter on the
 * whole application feeds all this except F10, which is a shortcut. Titles and menus are paired by
 * position, so both arrays must have the same order.
 */
#include "shell/gui/menu_strip_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include "shell/gui/link_label.h"

namespace vorn {

namespace {

constexpr int kNone = -1;

// Steps past either end come round: -1 gives the last title and kTitleCount the first. Adding the
// count once is enough for the single steps taken here.
int Wrapped(int index) {
  constexpr int count = static_cast<int>(MenuStripKeys::kTitleCount);
  return (index + count) % count;
}

QAction* FirstUsableItem(const QMenu& menu) {
  for (QAction* item : menu.actions()) {
    if (!item->isSeparator() && item->isEnabled() && item->isVisible()) return item;
  }
  return nullptr;
}

}  // namespace

MenuStripKeys::MenuStripKeys(QWidget& window, const std::array<ClickableLabel*, kTitleCount>& titles,
                             const std::array<QMenu*, kTitleCount>& menus, OpenMenu open)
    : QObject(&window), window_(window), titles_(titles), menus_(menus), open_(std::move(open)) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window_);
  connect(f10, &QShortcut::activated, this, &MenuStripKeys::ToggleStripFocus);
  // The whole application: a lone Alt is seen by whichever widget has focus.
  qApp->installEventFilter(this);
}

// The filter sits on the application, which can outlive this object, so it is taken off here.
MenuStripKeys::~MenuStripKeys() { qApp->removeEventFilter(this); }

int MenuStripKeys::TitleIndex(const QObject* object) const {
  for (std::size_t i = 0; i < kTitleCount; ++i) {
    if (titles_[i] == object) return static_cast<int>(i);
  }
  return kNone;
}

int MenuStripKeys::MenuIndex(const QObject* object) const {
  for (std::size_t i = 0; i < kTitleCount; ++i) {
    if (menus_[i] == object) return static_cast<int>(i);
  }
  return kNone;
}

// With the focus on a title, gives it back to the remembered widget, or just clears it if there is
// none. Otherwise remembers the focused widget and goes to the first title.
void MenuStripKeys::ToggleStripFocus() {
  if (TitleIndex(QApplication::focusWidget()) != kNone) {
    if (focusBeforeStrip_ != nullptr) {
      focusBeforeStrip_->setFocus(Qt::ShortcutFocusReason);
    } else {
      QApplication::focusWidget()->clearFocus();
    }
    return;
  }
  // The first title stands for the whole strip, as the window enables and disables the titles
  // together.
  if (!titles_[0]->isEnabled()) return;
  // Must be read before FocusTitle, which changes the focus.
  focusBeforeStrip_ = QApplication::focusWidget();
  FocusTitle(0);
}

void MenuStripKeys::FocusTitle(int index) {
  titles_[static_cast<std::size_t>(Wrapped(index))]->setFocus(Qt::ShortcutFocusReason);
}

void MenuStripKeys::OpenAt(int index) {
  const auto at = static_cast<std::size_t>(Wrapped(index));
  if (!titles_[at]->isEnabled()) return;
  // The menu gives the focus back to its title when it closes.
  titles_[at]->setFocus(Qt::ShortcutFocusReason);
  open_(*titles_[at], *menus_[at]);
  // Chosen after opening, so that a menu opened by key starts with an item that Enter can run;
  // separators and disabled or hidden items are passed over.
  if (QAction* first = FirstUsableItem(*menus_[at])) menus_[at]->setActiveAction(first);
}

bool MenuStripKeys::TitleKey(int index, int key) {
  switch (key) {
    case Qt::Key_Left: FocusTitle(index - 1); return true;
    case Qt::Key_Right: FocusTitle(index + 1); return true;
    case Qt::Key_Down: OpenAt(index); return true;
    case Qt::Key_Escape: ToggleStripFocus(); return true;
    default: return false;
  }
}

bool MenuStripKeys::MenuKey(int index, QMenu& menu, int key) {
  // Other keys, such as Up, Down and Enter, are left to the menu itself.
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const QAction* active = menu.activeAction();
  // Right on an enabled item with a submenu is left to Qt, which opens that submenu instead of the
  // next title's menu.
  if (key == Qt::Key_Right && active != nullptr && active->menu() != nullptr && active->isEnabled()) return false;
  menu.close();
  OpenAt(key == Qt::Key_Right ? index + 1 : index - 1);
  return true;
}

// Pressing and releasing Alt with nothing between toggles the strip. In Alt+F the press of F
// clears loneAlt_, so the later release of Alt does nothing. A key pressed in another window
// clears it too.
void MenuStripKeys::WatchLoneAlt(QObject* watched, QEvent* event) {
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const auto* widget = qobject_cast<QWidget*>(watched);
  const bool inWindow = widget != nullptr && widget->window() == &window_;
  if (event->type() == QEvent::KeyPress) {
    // Key repeats and the modifier's own press arrive alike; any other key
    // ends the lone Alt.
    loneAlt_ = inWindow && key.key() == Qt::Key_Alt && (key.modifiers() & ~Qt::AltModifier) == 0;
  } else if (inWindow && key.key() == Qt::Key_Alt && loneAlt_) {
    loneAlt_ = false;
    ToggleStripFocus();
  }
}

bool MenuStripKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A click while Alt is held also ends the lone Alt.
    case QEvent::MouseButtonPress: loneAlt_ = false; return false;
    case QEvent::KeyRelease: WatchLoneAlt(watched, event); return false;
    // Breaks instead of returning, since a key press may also be a command for a title or an open
    // menu.
    case QEvent::KeyPress: WatchLoneAlt(watched, event); break;
    default: return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (const int title = TitleIndex(watched); title != kNone && key.modifiers() == Qt::NoModifier) {
    return TitleKey(title, key.key());
  }
  // The keypad modifier is allowed, so arrow keys that carry it work in menus as well.
  if (const int menu = MenuIndex(watched); menu != kNone && (key.modifiers() & ~Qt::KeypadModifier) == 0) {
    return MenuKey(menu, *menus_[static_cast<std::size_t>(menu)], key.key());
  }
  return false;
}

}  // namespace vorn
