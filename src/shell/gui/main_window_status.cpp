// The main window's page navigation, status line, interface lock and menus.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "shell/gui/bottom_bar.h"
#include "shell/gui/frameless_window.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/program_identity.h"
#include "shell/gui/top_bar.h"

namespace vorn {

namespace {

// The key is looked up in section "Title" of the language file, with defaultText as the fallback.
// A null key marks an index that has no page to show.
struct PageTitle {
  const char* key;
  const char* defaultText;
};

// By ShowPage index; index 1 is not used.
constexpr std::array<PageTitle, 7> kPageTitles = {{{"Main", "What do you want to do?"},
                                                   {nullptr, nullptr},
                                                   {"Resize", "Resize an image"},
                                                   {"Options", "Change the image aspect"},
                                                   {"Sharp", "Make image sharpen"},
                                                   {"Blur", "Make image soften"},
                                                   {"Rotate", "Rotate the image"}}};

// The title label sits at the top of whichever page is shown.
void MoveTitleOnto(QLabel& title, QWidget& page) {
  // Leaves the title alone when it is already on the page, so showing the same page again does not
  // disturb the layout.
  if (title.parentWidget() == &page) return;
  if (QWidget* old = title.parentWidget(); old != nullptr && old->layout() != nullptr) {
    old->layout()->removeWidget(&title);
  }
  title.setParent(&page);
  if (auto* column = qobject_cast<QVBoxLayout*>(page.layout())) column->insertWidget(0, &title);
  // setParent hides a widget that moves to a new parent, so it has to be shown again.
  title.show();
}

}  // namespace

// Ignores an index outside the table and the unused index 1, leaving the present page as it is.
// The positions in kPageTitles must match those of the pages in pcOptions, as one index serves
// both.
void TtesulTechVornSpline::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(kPageTitles.size()) || kPageTitles[index].key == nullptr) return;
  // Sharp and Blur start from 1 every time they are opened; values from an earlier visit are not
  // kept.
  if (index == kPageSharp) {
    pages_.sePasses->setValue(1);
    pages_.seFactor->setValue(1);
  }
  if (index == kPageBlur) pages_.sePassesBlur->setValue(1);
  const QString title = ReadText("Title", kPageTitles[index].key, kPageTitles[index].defaultText);
  pages_.pcOptions->setCurrentIndex(index);
  pages_.lblTitolo->setText(title);
  // Comes after setCurrentIndex, because currentWidget must already be the new page.
  MoveTitleOnto(*pages_.lblTitolo, *pages_.pcOptions->currentWidget());
}

int TtesulTechVornSpline::ActivePage() const { return pages_.pcOptions->currentIndex(); }

void TtesulTechVornSpline::RefreshView() {
  setWindowTitle(kApplicationTitle);
  if (sizeModel_.ShowTargetSize) sizeModel_.ShowTargetSize();
  UpdateStatusLine();
}

void TtesulTechVornSpline::UpdateStatusLine() {
  // Each arg call fills the lowest marker still left, so the order of the calls matters: width,
  // height, then the two resolutions, as in "640 pixel x 480 pixel [Dpi:96 x 96]".
  bottomBar_->lblDimensioni->setText(QString("%1 pixel x %2 pixel [Dpi:%3 x %4]")
                                         .arg(view_->Bitmap().Width())
                                         .arg(view_->Bitmap().Height())
                                         .arg(view_->DpiX())
                                         .arg(view_->DpiY()));
}

void TtesulTechVornSpline::SetCommandsEnabled(bool enabled) {
  // The flag covers what disabling widgets does not reach: PopupMenu and the drag and drop
  // handlers ask it before they act.
  commandsEnabled_ = enabled;
  std::vector<QWidget*> commands = {pages_.pcOptions, topBar_->imgMenu, topBar_->sbHome,
                                    topBar_->sbOpen,  topBar_->sbSave,  topBar_->lblMultiImage};
  for (ClickableLabel* title : topBar_->MenuTitles()) commands.push_back(title);
  for (QWidget* command : commands) command->setEnabled(enabled);
  // Their shortcuts reach them without the menus.
  for (QAction* item : {menus_.openSubFile, menus_.saveSubFile, menus_.saveAsSubFile}) item->setEnabled(enabled);
}

QPoint TtesulTechVornSpline::MenuPosition(const QWidget& title) const {
  const int left = title.mapTo(this, QPoint(0, 0)).x();
  // The left edge comes from the title and the top from bevelMenu, so all menus open at one
  // height. A title at x 60 with bevelMenu at y 50 gives window point (60, 50), which is then
  // mapped to the screen.
  const int top = topBar_->bevelMenu->mapTo(this, QPoint(0, 0)).y();
  return mapToGlobal(QPoint(left, top));
}

void TtesulTechVornSpline::PopupMenu(QWidget& title, QMenu& menu) {
  if (!commandsEnabled_) return;
  menu.popup(MenuPosition(title));
}

void TtesulTechVornSpline::CentreOnScreen() { vorn::CentreOnScreen(*this); }

}  // namespace vorn
