/*
 * Builds the main window and wires its controls to what they do. The constructor creates the lock
 * first, then the widgets, then the document and dragger that work on them, and only then the
 * connections, which dereference all of these. A click reaches a handler through OnClick; most
 * handlers go on through Command, while plain window actions such as minimise and close run
 * directly. Replaceable behaviour (the size model, the About hook, the home page address) is
 * looked up at the moment of the click, so it can be set after construction.
 */
#include "shell/gui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "shell/gui/bottom_bar.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/document_prompts.h"
#include "shell/gui/home_page.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_shortcuts.h"
#include "shell/gui/menu_strip_keys.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/program_identity.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/vorn_resource.h"
#include "shell/gui/window_art.h"
#include "shell/gui/window_dragger.h"
#include "shell/gui/zoom_bar.h"
#include "shell/jobs/command_lock.h"

namespace vorn {

namespace {

// Background of the height field while the size model locks it; unlocking puts back the window's
// own Base colour.
const QColor kHeightLockedColour{192, 192, 192};

// Clicks of a link label or a button run `command`.
template <typename Source, typename Signal>
void OnClick(Source* source, Signal signal, QObject* context, const std::function<void()>& command) {
  // The lambda holds its own copy of the command, because the reference passed in may be to a
  // temporary that is gone by the time of the click. It takes no parameters, so the checked flag
  // sent by QAction::triggered and QToolButton::clicked is dropped. The connection ends when
  // `context` or the source is destroyed.
  QObject::connect(source, signal, context, [command] { command(); });
}

}  // namespace

TtesulTechVornSpline::TtesulTechVornSpline(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), HomePageAddress(kHomePageAddress) {
  setObjectName("TtesulTechVornSpline");
  setWindowTitle(kApplicationTitle);
  setAcceptDrops(true);
  lock_ = new CommandLock(this);
  // Held means disabled, hence the negation.
  connect(lock_, &CommandLock::heldChanged, this, [this](bool held) { SetCommandsEnabled(!held); });
  BuildLayout();
  dialogPrompts_ = std::make_unique<DialogPrompts>(this);
  // Needs the view from BuildLayout and the prompts made just above. On destruction the members go
  // before QWidget deletes its child widgets, and in reverse order of declaration, so the document
  // goes before both the prompts and the view. The text callback calls ReadText at each use and so
  // follows a change of language.
  document_ = std::make_unique<ImageDocument>(
      *view_, *dialogPrompts_, [this](std::string_view section, std::string_view key, const QString& text) {
        return ReadText(section, key, text);
      });
  // Goes through the zoom bar and not straight to the view, whose zoom is set from the bar's
  // zoomChanged signal.
  document_->OnZoomReset = [this] { zoomBar_->btnZoom100Click(); };
  dragger_ = std::make_unique<WindowDragger>(*this);
  InstallDefaultSizeModel();
  ConnectNavigation();
  ConnectMenus();
  ConnectDocumentCommands();
  ConnectChrome();
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(kDesignWidth, kDesignHeight);
  pages_.pcOptions->setCurrentIndex(kPageMain);
}

TtesulTechVornSpline::~TtesulTechVornSpline() {
  // What the higher floors install on this window (the Resize page, the
  // resize job, the edit commands...) are plain objects among its children
  // that watch its widgets. They go first, while the window is still whole:
  // otherwise the widgets' own destruction sends them events through a
  // window that is already half gone.
  std::vector<QPointer<QObject>> installed;
  // Collects before deleting, because each deletion changes children() and would upset a loop
  // running over it. Child widgets are left to QWidget's own destructor.
  for (QObject* child : children()) {
    if (!child->isWidgetType()) installed.emplace_back(child);
  }
  // Deleting one object may take another on the list with it; its QPointer is then null and the
  // delete does nothing.
  for (const QPointer<QObject>& child : installed) delete child.data();
}

void TtesulTechVornSpline::BuildLayout() {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xf7, 0xf8, 0xfa));
  setPalette(colours);
  setAutoFillBackground(true);

  topBar_ = new TopBarWidget(this);
  pages_ = BuildMainPages(this);
  pages_.pcOptions->setFixedWidth(kLeftColumnWidth);
  // A child widget does not fill its background by default; without this the window's grey would
  // show through instead of the white set below.
  pages_.pcOptions->setAutoFillBackground(true);
  QPalette white = pages_.pcOptions->palette();
  white.setColor(QPalette::Window, Qt::white);
  pages_.pcOptions->setPalette(white);
  menus_ = BuildMainMenus(this);
  zoomBar_ = new ZoomBarWidget(this);
  zoomBar_->setFixedHeight(kZoomBarHeight);
  view_ = new TImageView(this);
  bottomBar_ = new BottomBarWidget(this);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  right->addWidget(zoomBar_);
  right->addWidget(view_, 1);
  right->addWidget(bottomBar_);
  auto* body = new QHBoxLayout;
  // The one-pixel gap lets the window's background show as a line between the columns. At the
  // design width the right side gets 810 - 304 - 1 = 505 pixels; the stretch factors give it, and
  // in it the view, the space gained by enlarging the window.
  body->setSpacing(1);
  body->addWidget(pages_.pcOptions);
  body->addLayout(right, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(topBar_);
  column->addLayout(body, 1);
}

void TtesulTechVornSpline::InstallDefaultSizeModel() {
  sizeModel_.ShowTargetSize = [this] {
    pages_.lblActualSize->setText(QString("%1x%2").arg(view_->Bitmap().Width()).arg(view_->Bitmap().Height()));
  };
  sizeModel_.cbMeasureChange = [this] {
    pages_.lblUnitW->setText(pages_.cbMeasure->currentText());
    pages_.lblUnitH->setText(pages_.cbMeasure->currentText());
    // Calls through the hook, so a replaced ShowTargetSize also serves this default handler.
    sizeModel_.ShowTargetSize();
  };
  sizeModel_.ApplyHeightLock = [this](bool locked) {
    pages_.seHeight->setReadOnly(locked);
    QPalette colours = pages_.seHeight->palette();
    colours.setColor(QPalette::Base, locked ? kHeightLockedColour : palette().color(QPalette::Base));
    pages_.seHeight->setPalette(colours);
  };
  // activated is sent only when the user picks an entry, so filling the list or setting its index
  // from code does not run the hook.
  connect(pages_.cbMeasure, &QComboBox::activated, this, [this] { Command([this] { sizeModel_.cbMeasureChange(); }); });
}

void TtesulTechVornSpline::Command(const std::function<void()>& command) { RunCommand(this, command); }

void TtesulTechVornSpline::ConnectNavigation() {
  // Makes a handler for one page: the outer lambda takes the index, the inner one keeps a copy of
  // it. The menu items connected below only open the page with the matching controls; they change
  // no pixels.
  const auto showPage = [this](int index) { return [this, index] { Command([this, index] { ShowPage(index); }); }; };
  OnClick(topBar_->sbHome, &QToolButton::clicked, this, showPage(kPageMain));
  for (LinkLabel* back : pages_.BackToHomeLinks()) OnClick(back, &LinkLabel::clicked, this, showPage(kPageMain));
  OnClick(pages_.lblResize, &LinkLabel::clicked, this, showPage(kPageResize));
  OnClick(menus_.resampleSubImage, &QAction::triggered, this, showPage(kPageResize));
  OnClick(pages_.lblAspectAdvanced, &LinkLabel::clicked, this, showPage(kPageOptions));
  OnClick(menus_.embossSubEffects, &QAction::triggered, this, showPage(kPageOptions));
  OnClick(pages_.lblSharp, &LinkLabel::clicked, this, showPage(kPageSharp));
  OnClick(menus_.sharpenSubEffects, &QAction::triggered, this, showPage(kPageSharp));
  OnClick(pages_.lblBlur, &LinkLabel::clicked, this, showPage(kPageBlur));
  OnClick(menus_.blusSubEffects, &QAction::triggered, this, showPage(kPageBlur));
  OnClick(pages_.lblRotate, &LinkLabel::clicked, this, showPage(kPageRotate));
  OnClick(menus_.rotateCustomSubRotate, &QAction::triggered, this, showPage(kPageRotate));
}

void TtesulTechVornSpline::ConnectMenus() {
  const std::array<QMenu*, 5> dropDowns = {menus_.pFileMenu, menus_.pEditMenu, menus_.pImageMenu, menus_.pLangMenu,
                                           menus_.pHelpMenu};
  // Titles and menus are paired by index, so MenuTitles() has to keep the order of dropDowns:
  // file, edit, image, language, help.
  const auto titles = topBar_->MenuTitles();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    ClickableLabel* title = titles[i];
    QMenu* menu = dropDowns[i];
    connect(title, &ClickableLabel::clicked, this, [this, title, menu] { PopupMenu(*title, *menu); });
  }
  new MenuStripKeys(*this, titles, dropDowns, [this](ClickableLabel& title, QMenu& menu) { PopupMenu(title, menu); });
  InstallShortcuts(*this, menus_, *zoomBar_);
  OnClick(menus_.TesulTechHomePage1, &QAction::triggered, this, [this] { OpenHomePage(this, HomePageAddress); });
  OnClick(menus_.About1, &QAction::triggered, this, [this] {
    // The hook is empty until the program sets it, and calling an empty std::function throws;
    // until then the item does nothing.
    if (OnAbout) Command(OnAbout);
  });
  // close() passes through closeEvent, so leaving by the menu waits for background work and can be
  // refused, just as with the exit button.
  OnClick(menus_.ExitSubFile, &QAction::triggered, this, [this] { close(); });
  menus_.recentFilesSubFile->setEnabled(false);
}

void TtesulTechVornSpline::ConnectDocumentCommands() {
  const auto open = [this] { OpenWithDialog(); };
  OnClick(pages_.lblOpenAnImage, &LinkLabel::clicked, this, open);
  OnClick(menus_.openSubFile, &QAction::triggered, this, open);
  OnClick(topBar_->sbOpen, &QToolButton::clicked, this, open);
  const auto save = [this] { Command([this] { document_->SaveImage(); }); };
  OnClick(pages_.lblSave, &LinkLabel::clicked, this, save);
  OnClick(menus_.saveSubFile, &QAction::triggered, this, save);
  OnClick(topBar_->sbSave, &QToolButton::clicked, this, save);
  const auto saveAs = [this] {
    // Two separate commands, so that an error while saving ends only the first and the caption and
    // status line are still refreshed.
    Command([this] { document_->SaveImageAs(); });
    Command([this] { RefreshView(); });
  };
  OnClick(pages_.lblsaveAs, &LinkLabel::clicked, this, saveAs);
  OnClick(menus_.saveAsSubFile, &QAction::triggered, this, saveAs);
  // Undo and redo wait while background work runs: its result would
  // silently replace the step.
  const auto undo = [this] {
    // Tested here because SetCommandsEnabled leaves undo and redo usable while the lock is held.
    if (!lock_->IsHeld()) UndoClick();
  };
  const auto redo = [this] {
    if (!lock_->IsHeld()) RedoClick();
  };
  OnClick(bottomBar_->sbUndo, &QToolButton::clicked, this, undo);
  OnClick(menus_.undoSubEdit, &QAction::triggered, this, undo);
  OnClick(bottomBar_->sbRedo, &QToolButton::clicked, this, redo);
  OnClick(menus_.redoSubEdit, &QAction::triggered, this, redo);
}

void TtesulTechVornSpline::ConnectChrome() {
  OnClick(topBar_->btnMinimize, &QToolButton::clicked, this, [this] { showMinimized(); });
  OnClick(topBar_->btnMaximize, &QToolButton::clicked, this, [this] { btnMaximizeClick(); });
  OnClick(topBar_->btnExit, &QToolButton::clicked, this, [this] { close(); });
  // Presses on these parts move or resize the window, which eventFilter decides. The bar is
  // watched as well as the grip picture because its corner also counts as grip. The list type is
  // spelled out since the pointers differ in type.
  for (QObject* watched :
       std::initializer_list<QObject*>{topBar_->imgCaption, topBar_->lblTitle, bottomBar_->imgResize, bottomBar_}) {
    watched->installEventFilter(this);
  }
  connect(zoomBar_, &ZoomBarWidget::zoomChanged, this, [this](double percent) {
    view_->SetZoom(percent);
    Command([this] { UpdateStatusLine(); });
  });
  zoomBar_->WatchKeysOf(view_);
}

}  // namespace vorn
