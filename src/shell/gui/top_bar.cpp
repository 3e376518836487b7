#include "shell/gui/top_bar.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include "shell/gui/caption_button.h"
#include "shell/gui/link_label.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/program_identity.h"
#include "shell/gui/window_art.h"

namespace vorn {

namespace {

constexpr int kMenuTitleTop = 10;
constexpr int kMenuTitleHeight = 22;
constexpr int kMultiImageTop = 46;
constexpr int kToolButtonTop = 9;
constexpr int kRightMargin = 12;

}  // namespace

TopBarWidget::TopBarWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("panTop");
  setFixedHeight(kHeight);
  imgCaption = new PictureWidget(PaintCaptionStrip, this);
  imgCaption->setObjectName("imgCaption");
  lblTitle = new QLabel(kCaptionStripTitle, imgCaption);
  lblTitle->setObjectName("lblTitle");
  QFont titleFont = lblTitle->font();
  titleFont.setPixelSize(16);
  lblTitle->setFont(titleFont);
  lblTitle->setStyleSheet("color: white;");
  btnMinimize = MakeCaptionButton(imgCaption, "btnMinimize", "Minimize", Glyph::Minimize, kCaptionHeight);
  btnMaximize = MakeCaptionButton(imgCaption, "btnMaximize", "Maximize", Glyph::Maximize, kCaptionHeight);
  btnExit = MakeCaptionButton(imgCaption, "btnExit", "Close", Glyph::Close, kCaptionHeight);

  imgMenu = new PictureWidget(PaintMenuStrip, this);
  imgMenu->setObjectName("imgMenu");
  FileMenu = MenuTitle("FileMenu", "File");
  EditMenu = MenuTitle("EditMenu", "Edit");
  IMageMenu = MenuTitle("IMageMenu", "Image");
  LangMenu = MenuTitle("LangMenu", "Language");
  HelpMenu = MenuTitle("HelpMenu", "Help");
  lblMultiImage = new LinkLabel("Switch to multi Image Resize", imgMenu);
  lblMultiImage->setObjectName("lblMultiImage");
  sbHome = ToolButton("sbHome", "Home");
  sbOpen = ToolButton("sbOpen", "Load");
  sbSave = ToolButton("sbSave", "Save");
  sbHome->setIcon(GlyphIcon(Glyph::Home, art::kAccent));
  sbOpen->setIcon(GlyphIcon(Glyph::Open, QColor(0xe0, 0x9a, 0x2b)));
  sbSave->setIcon(GlyphIcon(Glyph::Save, art::kInk));
  bevelMenu = new QFrame(imgMenu);
  bevelMenu->setObjectName("bevelMenu");
  bevelMenu->setFrameShape(QFrame::NoFrame);
  bevelMenu->setGeometry(0, kMenuTitleTop + kMenuTitleHeight, 1, 1);
  bevelMenu->setAttribute(Qt::WA_TransparentForMouseEvents);
  LayoutMenuTitles();
}

QToolButton* TopBarWidget::ToolButton(const char* name, const QString& text) {
  auto* button = new QToolButton(imgMenu);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(text);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(26, 26));
  button->setFixedSize(kToolButtonSide, kToolButtonSide);
  return button;
}

ClickableLabel* TopBarWidget::MenuTitle(const char* name, const QString& text) {
  auto* title = new ClickableLabel(text, imgMenu);
  title->setObjectName(name);
  title->setCursor(Qt::PointingHandCursor);
  QFont bold = title->font();
  bold.setBold(true);
  // Bold text is wider, so the font is set before LayoutMenuTitles measures the title.
  title->setFont(bold);
  return title;
}

void TopBarWidget::ShowMaximised(bool maximised) { ShowMaximiseState(*btnMaximize, maximised); }

void TopBarWidget::LayoutMenuTitles() {
  int left = kFirstTitleLeft;
  for (ClickableLabel* title : MenuTitles()) {
    // Takes the width from the current text first; the next line keeps that width and replaces
    // only the height. If the first title is 30 wide, the second starts at 24 + 30 + 20 = 74.
    title->adjustSize();
    title->setGeometry(left, kMenuTitleTop, title->width(), kMenuTitleHeight);
    left += title->width() + kTitleGap;
  }
  lblMultiImage->adjustSize();
  lblMultiImage->move(kFirstTitleLeft, kMultiImageTop);
}

void TopBarWidget::PlaceRightHandParts() {
  imgCaption->setGeometry(0, 0, width(), kCaptionHeight);
  imgMenu->setGeometry(0, kCaptionHeight, width(), kHeight - kCaptionHeight);
  lblTitle->adjustSize();
  lblTitle->move(36, (kCaptionHeight - lblTitle->height()) / 2);
  // Works inwards from the right edge, moving left by a button's width before placing it. In a bar
  // 800 wide the close button lands at 762, maximise at 724 and minimise at 686.
  int right = width();
  for (QToolButton* button : {btnExit, btnMaximize, btnMinimize}) {
    right -= button->width();
    button->move(right, 0);
  }
  // Same method, with a margin at the edge and 4 pixels after each button: at width 800 Save lands
  // at 800 - 12 - 54 = 734, Load at 680 and Home at 626.
  right = width() - kRightMargin;
  for (QToolButton* button : {sbSave, sbOpen, sbHome}) {
    right -= button->width() + 4;
    button->move(right, kToolButtonTop);
  }
}

// The constructor leaves the strips and right-hand buttons unplaced; the resize event Qt sends
// before the widget is first shown gives them their positions.
void TopBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceRightHandParts();
}

}  // namespace vorn
