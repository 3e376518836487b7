// TopBarWidget: the main window's top bar: the caption strip (picture, title,
// minimise, maximise or restore, close) over the menu strip (five menu
// titles, "Switch to multi Image Resize", Home, Load and Save, and the
// invisible marker whose top edge is where the drop-down menus open).
//
// The menu titles sit left to right from 24 pixels, 20 pixels apart, and
// are laid out again by LayoutMenuTitles after their texts change. Owned by
// its Qt parent; user-interface thread only.
#pragma once

#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QToolButton;

namespace vorn {

class ClickableLabel;
class LinkLabel;
class PictureWidget;

class TopBarWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 105;
  static constexpr int kCaptionHeight = 33;
  static constexpr int kFirstTitleLeft = 24;
  static constexpr int kTitleGap = 20;
  static constexpr int kToolButtonSide = 50;

  explicit TopBarWidget(QWidget* parent = nullptr);

  // File, Edit, Image, Language, Help: each title's left edge is the
  // previous one's plus its width plus the gap; File keeps its place.
  void LayoutMenuTitles();
  std::array<ClickableLabel*, 5> MenuTitles() const { return {FileMenu, EditMenu, IMageMenu, LangMenu, HelpMenu}; }
  void ShowMaximised(bool maximised);

  PictureWidget* imgCaption;
  QLabel* lblTitle;
  QToolButton* btnMinimize;
  QToolButton* btnMaximize;
  QToolButton* btnExit;
  PictureWidget* imgMenu;
  ClickableLabel* FileMenu;
  ClickableLabel* EditMenu;
  ClickableLabel* IMageMenu;
  ClickableLabel* LangMenu;
  ClickableLabel* HelpMenu;
  LinkLabel* lblMultiImage;
  QToolButton* sbHome;
  QToolButton* sbOpen;
  QToolButton* sbSave;
  QFrame* bevelMenu;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* ToolButton(const char* name, const QString& text);
  ClickableLabel* MenuTitle(const char* name, const QString& text);
  void PlaceRightHandParts();
};

}  // namespace vorn
