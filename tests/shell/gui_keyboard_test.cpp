// The main window without a mouse: Tab through every link (and out of the
// zoom list), Enter and Space on links, the menu strip by F10 or Alt and
// the arrows, the shortcuts, and what a screen reader is told.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <set>

#include "gui_test_support.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/zoom_bar.h"
#include "shell/temp_folder.h"

namespace vorn {
namespace {

// Sends keys to whatever would receive them from a real keyboard: an open menu first, then the
// widget with the focus, then the window. The tests judge the result by the focus, the open popup
// and the state of the window.
class KeyboardTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    QApplication::setActiveWindow(window.get());
    // The focus queries and shortcuts need an active window. The fatal check ends the setup here,
    // so a test does not go on to fail for a misleading reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  static QWidget* Focus() { return QApplication::focusWidget(); }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // An open popup takes the keyboard in Qt even though the focus widget may still be one in the
    // window behind it.
    QWidget* target = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : Focus();
    QTest::keyClick(target != nullptr ? target : window.get(), static_cast<Qt::Key>(key), modifiers);
  }
  QWidget* OpenMenu() const { return QApplication::activePopupWidget(); }
  // The order is that of the titles on the strip, which lets the tests match menus and titles by
  // index.
  std::array<QMenu*, 5> DropDowns() const {
    const MainMenus& m = window->Menus();
    return {m.pFileMenu, m.pEditMenu, m.pImageMenu, m.pLangMenu, m.pHelpMenu};
  }
  // Every widget Tab reaches, once round the window from `start`.
  std::set<QWidget*> TabRound(QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    // insert reports false for a widget seen before, so the loop ends when the round closes or
    // gets stuck on one widget. The limit of 200 is a last stop for a round that never repeats.
    for (int i = 0; i < 200 && reached.insert(Focus()).second; ++i) Press(Qt::Key_Tab);
    return reached;
  }
};

TEST_F(KeyboardTest, TabLeavesTheZoomListWhereTypingStillChangesNothing) {
  QComboBox& zoom = *window->ZoomBar().cbZoom;
  zoom.setFocus(Qt::TabFocusReason);
  // The list has a line edit, but digits typed there must change neither the text nor the zoom.
  // The plus key, by contrast, acts as a command and takes the zoom from 100 to 150.
  QTest::keyClicks(Focus(), "37");
  EXPECT_EQ(zoom.currentText(), "100");
  Press(Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150);
  Press(Qt::Key_Tab);
  EXPECT_NE(Focus(), &zoom);
  EXPECT_NE(Focus(), zoom.lineEdit());
  Press(Qt::Key_Backtab);
  // The focus may rest on the list or on the line edit inside it, so both count as being back.
  EXPECT_TRUE(Focus() == &zoom || Focus() == zoom.lineEdit());
}

TEST_F(KeyboardTest, TabReachesEveryLinkOfEveryPage) {
  for (int page : {kPageMain, kPageResize, kPageOptions, kPageSharp, kPageBlur, kPageRotate}) {
    SCOPED_TRACE(page);
    window->ShowPage(page);
    const std::set<QWidget*> reached = TabRound(window->TopBar().sbHome);
    // Only the links of the page on show are collected, because Tab does not visit widgets on
    // hidden pages. The link of the top bar is added since it must be reachable from every page.
    QList<LinkLabel*> links = window->Pages().pcOptions->currentWidget()->findChildren<LinkLabel*>();
    links << window->TopBar().lblMultiImage;
    for (LinkLabel* link : links) EXPECT_TRUE(reached.count(link)) << link->objectName().toStdString();
    for (QWidget* button : {window->TopBar().sbOpen, window->TopBar().sbSave}) EXPECT_TRUE(reached.count(button));
  }
}

TEST_F(KeyboardTest, LinksActOnEnterAndSpace) {
  LinkLabel& advanced = *window->Pages().lblAspectAdvanced;
  advanced.setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Return);
  EXPECT_EQ(window->ActivePage(), kPageOptions);
  window->Pages().lblBackToHome2->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Space);
  EXPECT_EQ(window->ActivePage(), kPageMain);
  window->Pages().lblResize->setFocus(Qt::TabFocusReason);
  // Qt reports the Enter key of the number pad as a key of its own, separate from Return, so it is
  // tried as well.
  Press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(window->ActivePage(), kPageResize);
}

TEST_F(KeyboardTest, F10AndTheArrowsGoRoundEveryMenu) {
  const auto menus = DropDowns();
  const auto titles = window->TopBar().MenuTitles();
  // Gives the focus a known place outside the strip, to which the last F10 must return it.
  window->ZoomBar().cbZoom->setFocus();
  Press(Qt::Key_F10);
  ASSERT_EQ(Focus(), titles[0]);
  Press(Qt::Key_Right);
  EXPECT_EQ(Focus(), titles[1]);
  // With no menu open, Left and Right only move the focus along the titles; Down opens the menu of
  // the focused title.
  Press(Qt::Key_Left);
  Press(Qt::Key_Down);
  ASSERT_EQ(OpenMenu(), menus[0]);
  for (std::size_t i = 1; i <= menus.size(); ++i) {
    Press(Qt::Key_Right);
    // The last of the five steps gives 5 % 5 = 0, so Right from the last menu must come round to
    // the first. The Left after the loop then wraps the other way, to index 4.
    EXPECT_EQ(OpenMenu(), menus[i % menus.size()]) << "after " << i << " steps right";
  }
  Press(Qt::Key_Left);
  EXPECT_EQ(OpenMenu(), menus[4]);
  Press(Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);
  // Escape closes the menu but leaves the focus on its title, so the strip is still in use when
  // F10 is pressed again.
  EXPECT_EQ(Focus(), titles[4]);
  Press(Qt::Key_F10);
  EXPECT_TRUE(Focus() == window->ZoomBar().cbZoom || Focus() == window->ZoomBar().cbZoom->lineEdit())
      << "F10 again goes back where the focus was";
}

TEST_F(KeyboardTest, ItemsAndSubmenusActFromTheKeyboard) {
  bool aboutShown = false;
  // The callback is replaced so that the test sees the command arrive without a real dialog.
  window->OnAbout = [&aboutShown] { aboutShown = true; };
  window->TopBar().HelpMenu->setFocus();
  // Opening a menu with Down also selects its first item, which is why one more Down is enough to
  // reach the second.
  Press(Qt::Key_Down);
  ASSERT_EQ(OpenMenu(), window->Menus().pHelpMenu);
  Press(Qt::Key_Down);  // past the separator, from the home page to About
  Press(Qt::Key_Return);
  // The command may run only after the menu has closed, so the check waits for it.
  QTRY_VERIFY(aboutShown);

  window->TopBar().IMageMenu->setFocus();
  Press(Qt::Key_Down);
  ASSERT_EQ(OpenMenu(), window->Menus().pImageMenu);
  Press(Qt::Key_Down);  // Resample to Effects
  Press(Qt::Key_Right);
  ASSERT_EQ(OpenMenu(), window->Menus().effectsMenuSubImage) << "Right opens a submenu where there is one";
  Press(Qt::Key_Left);
  EXPECT_EQ(OpenMenu(), window->Menus().pImageMenu) << "and Left closes it again";
  Press(Qt::Key_Up);  // back to Resample
  Press(Qt::Key_Return);
  EXPECT_EQ(window->ActivePage(), kPageResize);
}

TEST_F(KeyboardTest, LoneAltPutsTheFocusOnTheMenuStrip) {
  window->Pages().lblOpenAnImage->setFocus();
  // Alt pressed and released with no other key between them moves the focus to the strip, and a
  // second time takes it back to where it was.
  QTest::keyPress(Focus(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(Focus(), Qt::Key_Alt);
  EXPECT_EQ(Focus(), window->TopBar().FileMenu);
  QTest::keyPress(Focus(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(Focus(), Qt::Key_Alt);
  EXPECT_EQ(Focus(), window->Pages().lblOpenAnImage);
  // Alt as part of a combination leaves the focus alone.
  QTest::keyPress(Focus(), Qt::Key_Alt, Qt::AltModifier);
  // The X between press and release makes it a combination, so the release must not count as a
  // lone Alt.
  QTest::keyClick(Focus(), Qt::Key_X, Qt::AltModifier);
  QTest::keyRelease(Focus(), Qt::Key_Alt);
  EXPECT_EQ(Focus(), window->Pages().lblOpenAnImage);
}

TEST_F(KeyboardTest, ShortcutsWorkEvenFromTheZoomList) {
  const std::string file = Picture("doc.ppm", 4, 4, 0x000000);
  // A line edit has an undo of its own for Ctrl+Z. Starting from it shows that the window's
  // shortcuts win over those of the text field.
  window->ZoomBar().cbZoom->lineEdit()->setFocus();
  prompts.fileToOpen = file;
  Press(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(prompts.openFolders.size(), 1u);
  ASSERT_EQ(window->Document().FileName(), file);

  window->Document().History().TakeSnapshot();
  window->View().Proc().Negative();
  window->Document().SetModified(true);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->View().Bitmap().Row(0)[0], 0) << "Ctrl+Z undid the edit, not the list's text";
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(window->View().Bitmap().Row(0)[0], 255);
  // Undoes once more so that Ctrl+Shift+Z has something to redo; it must work just like Ctrl+Y.
  Press(Qt::Key_Z, Qt::ControlModifier);
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->View().Bitmap().Row(0)[0], 255);

  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->Document().IsModified());
  // The file began black, so a last byte of 255 shows that the redone negative was written.
  EXPECT_EQ(static_cast<unsigned char>(test::ReadWholeFile(file).back()), 255u);
  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(prompts.saveRequests.size(), 1u);

  Press(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150);
  // The equals key zooms in as well as plus does. The steps run 100, 150, 200 and back to 150
  // before Ctrl+0 returns to 100.
  Press(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 200);
  Press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150);
  Press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);

  // The changes were saved above, so quitting closes the window without having to deal with
  // unsaved work.
  Press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(errors.empty());
}

TEST_F(KeyboardTest, LockedWindowIgnoresTheShortcutsOfLockedCommands) {
  window->SetCommandsEnabled(false);
  Press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(prompts.openFolders.empty());
  // Zooming is not a locked command, so this shows that keys still arrive and that Ctrl+O was
  // refused by the lock.
  Press(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150) << "zooming stays usable";
  Press(Qt::Key_F10);
  EXPECT_NE(Focus(), window->TopBar().FileMenu);
  window->SetCommandsEnabled(true);
  // The same key works after unlocking, which rules out a shortcut that was never connected.
  Press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(prompts.openFolders.size(), 1u);
}

TEST_F(KeyboardTest, ScreenReadersHearWhatEachControlIs) {
  struct Expected {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
  };
  // A language other than English is set first, so that names taken from the visible text can be
  // told from fixed ones.
  window->ApplyLanguage("italian.lang");
  const Expected cases[] = {
      {window->Pages().lblOpenAnImage, QAccessible::Link, window->Pages().lblOpenAnImage->text()},
      {window->TopBar().EditMenu, QAccessible::ButtonMenu, "Modifica"},
      {window->TopBar().btnExit, QAccessible::Button, "Close"},
      {window->BottomBar().sbUndo, QAccessible::Button, "Undo"},
      {window->ZoomBar().btnZoomPlus, QAccessible::Button, "Zoom in"},
  };
  for (const Expected& e : cases) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(e.widget);
    ASSERT_NE(face, nullptr) << e.widget->objectName().toStdString();
    EXPECT_EQ(face->role(), e.role) << e.widget->objectName().toStdString();
    EXPECT_EQ(face->text(QAccessible::Name), e.name) << e.widget->objectName().toStdString();
  }
  EXPECT_NE(window->Pages().lblOpenAnImage->text(), "Open an image") << "the names follow the language";

  // The zoom list is labelled by "Preview zoom:" (on Linux a relation, not
  // a name).
  QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(window->ZoomBar().cbZoom);
  bool labelled = false;
  // Each entry pairs another control's interface with the kind of relation; one that leads to the
  // label widget is enough.
  for (const auto& [other, relation] : zoom->relations(QAccessible::Label)) {
    labelled = labelled || other->object() == window->ZoomBar().labPreviewZoom;
  }
  EXPECT_TRUE(labelled);
}

}  // namespace
}  // namespace vorn
