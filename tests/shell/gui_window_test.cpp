// The main window: pages and their titles, menus, zoom, the minimum size,
// the locked state, the status line and the image view's drawing.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "gui_test_support.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/zoom_bar.h"

namespace vorn {
namespace {

using test::MainWindowTest;

// Fixture for tests that need a window on screen: clicks, key presses, menu positions and
// visibility checks all depend on the window being shown, so it is exposed before the test body
// starts. The helpers below go through the window's own widgets, so a test takes the same route as
// a user.
class WindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    // A fatal failure in SetUp keeps the test body from running, so no test clicks into a window
    // that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // With no position given, QTest clicks the centre of the widget.
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  ZoomBarWidget& Zoom() { return window->ZoomBar(); }
  // The list is editable, so this is the text in its edit field, which need not match any list
  // entry.
  QString ZoomText() { return Zoom().cbZoom->currentText(); }
};

// One row of the navigation table. The command is the key into the map of actions, and the start
// page is set before the action runs.
struct NavigationCase {
  const char* command;
  int startPage;
  int expectedPage;
  const char* expectedTitle;
};

TEST_F(WindowTest, EveryNavigationCommandShowsItsPageWithItsTitle) {
  const MainPages& p = window->Pages();
  const MainMenus& m = window->Menus();
  // Labels and buttons are clicked with the mouse while menu items are triggered directly, so no
  // menu has to be opened. The lambdas refer to locals of this test and must not outlive it.
  const std::map<std::string, std::function<void()>> commands = {
      {"lblResize", [&] { Click(p.lblResize); }},
      {"resampleSubImage", [&] { m.resampleSubImage->trigger(); }},
      {"lblAspectAdvanced", [&] { Click(p.lblAspectAdvanced); }},
      {"embossSubEffects", [&] { m.embossSubEffects->trigger(); }},
      {"lblSharp", [&] { Click(p.lblSharp); }},
      {"sharpenSubEffects", [&] { m.sharpenSubEffects->trigger(); }},
      {"lblBlur", [&] { Click(p.lblBlur); }},
      {"blusSubEffects", [&] { m.blusSubEffects->trigger(); }},
      {"lblRotate", [&] { Click(p.lblRotate); }},
      {"rotateCustomSubRotate", [&] { m.rotateCustomSubRotate->trigger(); }},
      {"sbHome", [&] { Click(window->TopBar().sbHome); }},
      {"lblBackToHome", [&] { Click(p.lblBackToHome); }},
      {"lblBackToHome2", [&] { Click(p.lblBackToHome2); }},
      {"lblBackToHome4", [&] { Click(p.lblBackToHome4); }},
      {"lblBackToHome6", [&] { Click(p.lblBackToHome6); }},
      {"lblBacktoHome5", [&] { Click(p.lblBacktoHome5); }},
  };
  // The start page differs from the expected page in each row, so a command that does nothing
  // fails its row. A label and a menu item that lead to the same page must also give it the same
  // title.
  const NavigationCase cases[] = {
      {"lblResize", kPageMain, kPageResize, "Resize an image"},
      {"resampleSubImage", kPageRotate, kPageResize, "Resize an image"},
      {"lblAspectAdvanced", kPageMain, kPageOptions, "Change the image aspect"},
      {"embossSubEffects", kPageMain, kPageOptions, "Change the image aspect"},
      {"lblSharp", kPageOptions, kPageSharp, "Make image sharpen"},
      {"sharpenSubEffects", kPageMain, kPageSharp, "Make image sharpen"},
      {"lblBlur", kPageOptions, kPageBlur, "Make image soften"},
      {"blusSubEffects", kPageMain, kPageBlur, "Make image soften"},
      {"lblRotate", kPageOptions, kPageRotate, "Rotate the image"},
      {"rotateCustomSubRotate", kPageMain, kPageRotate, "Rotate the image"},
      {"sbHome", kPageBlur, kPageMain, "What do you want to do?"},
      {"lblBackToHome", kPageResize, kPageMain, "What do you want to do?"},
      {"lblBackToHome2", kPageOptions, kPageMain, "What do you want to do?"},
      {"lblBackToHome4", kPageSharp, kPageMain, "What do you want to do?"},
      {"lblBackToHome6", kPageBlur, kPageMain, "What do you want to do?"},
      {"lblBacktoHome5", kPageRotate, kPageMain, "What do you want to do?"},
  };
  for (const NavigationCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Sets the page afresh, so a row does not depend on where the previous one ended.
    window->ShowPage(c.startPage);
    // A name missing from the map makes at() throw, so a misspelt row cannot pass unnoticed.
    commands.at(c.command)();
    EXPECT_EQ(window->ActivePage(), c.expectedPage);
    // One title label serves all the pages, so its text has to change with the page and the label
    // has to move there too; the text alone would also match on a page that is not showing.
    EXPECT_EQ(p.lblTitolo->text(), c.expectedTitle);
    EXPECT_EQ(p.lblTitolo->parentWidget(), p.pcOptions->currentWidget()) << "the title moves onto the page";
    // Qt hides a widget when its parent changes, so the right text and parent do not yet prove
    // that the title can be seen.
    EXPECT_TRUE(p.lblTitolo->isVisible());
  }
  EXPECT_TRUE(errors.empty());
}

// The three fields get values other than 1 first, so that a reset can be seen. Showing the Sharp
// page sets passes and factor back to 1 and leaves the blur field at 30; showing the Blur page
// then takes that field from 30 to 1.
TEST_F(WindowTest, SharpAndBlurPagesStartFromOnePass) {
  const MainPages& p = window->Pages();
  p.sePasses->setValue(6);
  p.seFactor->setValue(40);
  p.sePassesBlur->setValue(30);
  window->ShowPage(kPageSharp);
  EXPECT_EQ(p.sePasses->value(), 1);
  EXPECT_EQ(p.seFactor->value(), 1);
  EXPECT_EQ(p.sePassesBlur->value(), 30) << "only the Blur page resets its own field";
  window->ShowPage(kPageBlur);
  EXPECT_EQ(p.sePassesBlur->value(), 1);
}

TEST_F(WindowTest, UnusedAndUnknownPageIndicesChangeNothing) {
  // Starts away from the main page, so that an index which wrongly fell back to the main page
  // would be noticed.
  window->ShowPage(kPageOptions);
  for (int index : {int{kPageUnused}, -1, 7}) {
    window->ShowPage(index);
    EXPECT_EQ(window->ActivePage(), kPageOptions) << index;
  }
}

// A menu opens with its left edge at its title and its top at bevelMenu. The expected point
// therefore takes x from one widget and y from another, both first mapped to the window and then
// to the screen.
TEST_F(WindowTest, MenuTitlesOpenTheirMenusUnderTheMarker) {
  TopBarWidget& bar = window->TopBar();
  const MainMenus& m = window->Menus();
  const std::pair<ClickableLabel*, QMenu*> titles[] = {{bar.FileMenu, m.pFileMenu},
                                                       {bar.EditMenu, m.pEditMenu},
                                                       {bar.IMageMenu, m.pImageMenu},
                                                       {bar.LangMenu, m.pLangMenu},
                                                       {bar.HelpMenu, m.pHelpMenu}};
  for (const auto& [title, menu] : titles) {
    SCOPED_TRACE(title->objectName().toStdString());
    Click(title);
    // The check follows the click directly, so the menu has to open without waiting for a choice.
    // It is fatal because the position of a menu that never opened says nothing.
    ASSERT_TRUE(menu->isVisible());
    const QPoint expected = window->mapToGlobal(
        QPoint(title->mapTo(window.get(), QPoint(0, 0)).x(), bar.bevelMenu->mapTo(window.get(), QPoint(0, 0)).y()));
    EXPECT_EQ(menu->pos(), expected);
    // MenuPosition has to give the same point as the one where the menu really opened.
    EXPECT_EQ(window->MenuPosition(*title), expected);
    // Closed here so that the next title is clicked with no other menu open.
    menu->close();
  }
}

TEST_F(WindowTest, MenusHoldTheirItemsInOrder) {
  // Joins a menu into one string of object names and texts, so one comparison catches a missing,
  // extra, renamed or moved item. An item without text shows as its name and a bare equals sign,
  // such as N4=.
  const auto names = [](const QMenu* menu) {
    QStringList list;
    for (const QAction* item : menu->actions()) list << item->objectName() + "=" + item->text();
    return list.join(", ").toStdString();
  };
  const MainMenus& m = window->Menus();
  EXPECT_EQ(names(m.pFileMenu),
            "openSubFile=Open, saveSubFile=Save, saveAsSubFile=Save As, MultiResize1=Multi Image Resize, "
            "recentFilesSubFile=Recent files, N4=, ExitSubFile=Exit");
  EXPECT_EQ(names(m.pEditMenu), "undoSubEdit=Undo, redoSubEdit=Redo");
  EXPECT_EQ(names(m.pImageMenu),
            "resampleSubImage=Resample, effectsMenuSubImage=Effects, mirrorMenuSubImage=Mirror, "
            "rotateMenuSubImage=Rotate");
  EXPECT_EQ(names(m.effectsMenuSubImage),
            "sharpenSubEffects=Tune Sharp, blusSubEffects=Tune Blur, N5=, embossSubEffects=Emboss, "
            "blackAndWhiteSubEffects=Black and white");
  EXPECT_EQ(names(m.mirrorMenuSubImage), "horizontalSubMirror=Horizontal, verticalSubMirror=Vertical");
  EXPECT_EQ(names(m.rotateMenuSubImage),
            "rotate90subRotate=Rotate 90° ClockWise, rotateCW90SubRotate=Rotete 90° CounterClockWise, "
            "rotate180subRotate=Rotate 180°, rotateCustomSubRotate=Rotate custom ...");
  EXPECT_EQ(names(m.pHelpMenu), "TesulTechHomePage1=Tesul Tech Home Page, N6=, About1=About");
  EXPECT_FALSE(m.recentFilesSubFile->isEnabled()) << "no recent files yet";
}

// Closing only hides the window here: the fixture still owns the object and reads its visibility
// afterwards.
TEST_F(WindowTest, ExitItemClosesTheWindow) {
  window->Menus().ExitSubFile->trigger();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, AboutItemCallsTheProgramsAboutBox) {
  int shown = 0;
  // The window leaves the About box to this callback, so the test can count calls without a dialog
  // opening. The count must be exactly one for one trigger.
  window->OnAbout = [&] { ++shown; };
  window->Menus().About1->trigger();
  EXPECT_EQ(shown, 1);
}

// The list text and the view's zoom are separate states that must agree after each step. From 100,
// one step up gives 150 and two steps down pass 100 and reach 75.
TEST_F(WindowTest, ZoomButtonsStepThroughTheListAndStopAtItsEnds) {
  EXPECT_EQ(ZoomText(), "100");
  Click(Zoom().btnZoomPlus);
  EXPECT_EQ(ZoomText(), "150");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150);
  Click(Zoom().btnZoomMinus);
  Click(Zoom().btnZoomMinus);
  EXPECT_EQ(ZoomText(), "75");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 75);
  // Thirty clicks are more than the way from 75 to the last entry needs. The surplus clicks must
  // stay at 3000 and neither wrap round nor clear the selection.
  for (int i = 0; i < 30; ++i) Click(Zoom().btnZoomPlus);
  EXPECT_EQ(ZoomText(), "3000");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 3000);
  for (int i = 0; i < 30; ++i) Click(Zoom().btnZoomMinus);
  EXPECT_EQ(ZoomText(), "5");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 5);
  Click(Zoom().btnZoom100);
  EXPECT_EQ(ZoomText(), "100");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);
}

// The same keys must work wherever the focus is. In the editable list this means that a plus sign
// is taken as a command: the text becomes 150, not 100 with a plus sign behind it.
TEST_F(WindowTest, ZoomKeysWorkInTheListTheButtonsAndTheView) {
  for (QWidget* target : std::initializer_list<QWidget*>{Zoom().cbZoom, Zoom().btnZoomPlus, &window->View()}) {
    SCOPED_TRACE(target->objectName().toStdString());
    // Puts each target back to 100, so the steps to 150 and down to 75 are the same for all three.
    Click(Zoom().btnZoom100);
    QTest::keyClick(target, '+');
    EXPECT_EQ(ZoomText(), "150");
    QTest::keyClick(target, '-');
    QTest::keyClick(target, '-');
    EXPECT_EQ(ZoomText(), "75");
    QTest::keyClick(target, '*');
    EXPECT_EQ(ZoomText(), "100");
    EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);
  }
}

// Digits, letters and both deleting keys go straight to the edit field and must leave its text as
// it was. Only pasted text, tested next, gets in.
TEST_F(WindowTest, TypingIntoTheZoomListChangesNothing) {
  QLineEdit* edit = Zoom().cbZoom->lineEdit();
  QTest::keyClicks(edit, "42");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, 'x');
  EXPECT_EQ(ZoomText(), "100");
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);
}

TEST_F(WindowTest, PastedZoomIsAppliedAsReadAndKeptPositive) {
  struct PasteCase {
    const char* text;
    double zoom;
  };
  // 333 is accepted although the buttons never stop there. The text abc comes right after it, so a
  // result of 100 is a fallback and not the previous zoom kept. Zero and negative numbers also
  // give 100, and 90000 is cut to the largest zoom, 3000.
  for (const PasteCase c : {PasteCase{"333", 333}, PasteCase{"abc", 100}, PasteCase{"-50", 100}, PasteCase{"0", 100},
                            PasteCase{"90000", 3000}}) {
    SCOPED_TRACE(c.text);
    QLineEdit* edit = Zoom().cbZoom->lineEdit();
    // Selecting everything and inserting replaces the text as a paste would, without needing the
    // clipboard.
    edit->selectAll();
    edit->insert(c.text);
    emit edit->textEdited(edit->text());
    EXPECT_DOUBLE_EQ(window->View().Zoom(), c.zoom);
  }
  // The last case pasted 90000, so the field has been rewritten to the limited value.
  EXPECT_EQ(ZoomText(), "3000") << "the list shows the zoom applied, not the text pasted";
  QLineEdit* edit = Zoom().cbZoom->lineEdit();
  edit->selectAll();
  edit->insert("333");
  emit edit->textEdited(edit->text());
  // The pasted 333 leaves the list without a current entry. A step down has nowhere to go and
  // keeps 333, while a step up lands on the first entry, 5.
  Click(Zoom().btnZoomMinus);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 333) << "no list entry is selected after a paste";
  Click(Zoom().btnZoomPlus);
  EXPECT_EQ(ZoomText(), "5") << "from no selection, the next entry is the first";
}

// The minimum holds for width and height separately: 700 by 650 becomes 800 by 650, so the side
// that is large enough keeps its requested value.
TEST_F(WindowTest, WindowNeverGetsSmallerThan800By400) {
  window->resize(500, 300);
  EXPECT_EQ(window->size(), QSize(800, 400));
  window->resize(700, 650);
  EXPECT_EQ(window->size(), QSize(800, 650));
  window->resize(900, 390);
  EXPECT_EQ(window->size(), QSize(900, 400));
}

TEST_F(WindowTest, StartsAtTheDesignSize) {
  EXPECT_EQ(window->size(), QSize(810, 613));
  EXPECT_EQ(window->TopBar().height(), 105);
  EXPECT_EQ(window->Pages().pcOptions->width(), 304);
  EXPECT_EQ(window->BottomBar().height(), 30);
  EXPECT_EQ(window->ZoomBar().height(), 32);
  // The flags also hold the window type and other hints, so one bit is tested instead of the whole
  // value. Without a system frame the window has to provide its own moving, resizing and
  // maximising, which the tests below use.
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
}

// The same button does both, so its second click has to act on the window's current state.
TEST_F(WindowTest, MaximiseButtonTogglesBetweenMaximisedAndNormal) {
  Click(window->TopBar().btnMaximize);
  EXPECT_TRUE(window->isMaximized());
  Click(window->TopBar().btnMaximize);
  EXPECT_FALSE(window->isMaximized());
}

// Drags `from` by `by`; the offscreen platform has no window manager, so the
// window follows the mouse itself.
void Drag(QWidget* from, QPoint start, QPoint by) {
  // Positions are relative to the dragged widget, which may itself have moved along with the
  // window by the time of the release. The release must therefore not count as a second move.
  QTest::mousePress(from, Qt::LeftButton, {}, start);
  QTest::mouseMove(from, start + by);
  QTest::mouseRelease(from, Qt::LeftButton, {}, start + by);
}

TEST_F(WindowTest, CaptionMovesTheWindowAndTheCornerResizesIt) {
  const QPoint place = window->pos();
  Drag(window->TopBar().imgCaption, QPoint(300, 10), QPoint(40, 20));
  EXPECT_EQ(window->pos(), place + QPoint(40, 20));
  Drag(window->TopBar().lblTitle, QPoint(5, 5), QPoint(-10, 5));
  // Moves add up from the first place: 40 - 10 = 30 across and 20 + 5 = 25 down. The title label
  // lies on the caption and must drag the window just as the caption does.
  EXPECT_EQ(window->pos(), place + QPoint(30, 25));

  const QSize size = window->size();
  Drag(window->BottomBar().imgResize, QPoint(5, 5), QPoint(40, 30));
  EXPECT_EQ(window->size(), size + QSize(40, 30));
  BottomBarWidget& bar = window->BottomBar();
  // Four pixels from the right and bottom edges still count as the corner, and twenty from the
  // right do not. The start is worked out from the bar's current size for each drag, because the
  // window has grown in between.
  Drag(&bar, QPoint(bar.width() - 4, bar.height() - 4), QPoint(10, 10));
  EXPECT_EQ(window->size(), size + QSize(50, 40)) << "the bar's last pixels act as the grip too";
  Drag(&bar, QPoint(bar.width() - 20, bar.height() - 4), QPoint(10, 10));
  EXPECT_EQ(window->size(), size + QSize(50, 40)) << "but not further in";
}

TEST_F(WindowTest, CornerDoesNothingWhileMaximised) {
  window->showMaximized();
  // Taken after maximising, so the comparison shows only what the drag does.
  const QSize size = window->size();
  Drag(window->BottomBar().imgResize, QPoint(5, 5), QPoint(-60, -60));
  EXPECT_EQ(window->size(), size);
}

TEST_F(WindowTest, LockedWindowIgnoresCommandsButStillZooms) {
  // Qt disables child widgets together with their parent and gives disabled widgets no mouse
  // input, so locking the page area as a whole is enough to stop the commands on it.
  window->SetCommandsEnabled(false);
  Click(window->Pages().lblResize);
  EXPECT_EQ(window->ActivePage(), kPageMain);
  Click(window->TopBar().FileMenu);
  EXPECT_FALSE(window->Menus().pFileMenu->isVisible());
  for (QWidget* command : std::initializer_list<QWidget*>{window->TopBar().sbHome, window->TopBar().sbOpen,
                                                          window->TopBar().sbSave, window->TopBar().lblMultiImage,
                                                          window->TopBar().HelpMenu, window->Pages().pcOptions}) {
    EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
  }
  // Zooming changes only how the picture is shown, so it stays available while the commands are
  // locked.
  Click(Zoom().btnZoomPlus);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 150);
  EXPECT_TRUE(window->BottomBar().sbUndo->isEnabled());
  EXPECT_TRUE(window->TopBar().btnExit->isEnabled());

  // The same click works after unlocking, which shows that the lock was what stopped it before.
  window->SetCommandsEnabled(true);
  Click(window->Pages().lblResize);
  EXPECT_EQ(window->ActivePage(), kPageResize);
}

TEST_F(WindowTest, StatusLineShowsSizeAndResolution) {
  ASSERT_TRUE(window->Document().LoadImageFile(Picture("status.ppm", 37, 21)));
  // The picture was loaded straight into the document, not by a window command, so the line has to
  // be updated by hand.
  window->UpdateStatusLine();
  // A PPM file carries no resolution, so 300 x 300 is the default. Unequal width and height would
  // reveal swapped values.
  EXPECT_EQ(window->BottomBar().lblDimensioni->text(), "37 pixel x 21 pixel [Dpi:300 x 300]");
  // Different values across and down catch a mix-up of the two, and RefreshView must bring the
  // status line up to date by itself.
  window->View().SetDpi(72, 96);
  window->RefreshView();
  EXPECT_EQ(window->BottomBar().lblDimensioni->text(), "37 pixel x 21 pixel [Dpi:72 x 96]");
  EXPECT_EQ(window->windowTitle(), "Tesul Image Resizer");
}

TEST_F(WindowTest, ViewDrawsNearestPixelsOverAChessboard) {
  // Left half red, right half blue: at 1000 % each picture pixel is a
  // 10 x 10 block, with no blend where they meet.
  const std::string file = Folder("two.ppm");
  test::WritePpm(file, 2, 1, [](int x, int) { return x == 0 ? 0xff0000u : 0x0000ffu; });
  ASSERT_TRUE(window->Document().LoadImageFile(file));
  TImageView& view = window->View();
  view.SetZoom(1000);
  const QRectF picture = view.PictureRect();
  // Two pixels by one at ten times their size make 20 by 10.
  EXPECT_EQ(picture.size(), QSizeF(20, 10));
  const QImage shown = view.viewport()->grab().toImage();
  const QPoint topLeft = picture.topLeft().toPoint();
  // Offsets 0, 5 and 9 test the first, a middle and the last column of each block. Columns 9 and
  // 10 touch at the seam, where smooth scaling would give a mixture of red and blue.
  for (int dx : {0, 5, 9}) {
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(dx, 4)), QColor(255, 0, 0)) << dx;
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(10 + dx, 4)), QColor(0, 0, 255)) << dx;
  }
  // The squares are compared with each other, not with fixed colours: 8 pixels to the right the
  // colour changes, and 8 right and 8 down it is the first one again.
  const QColor corner = shown.pixelColor(0, 0);
  const QColor nextSquare = shown.pixelColor(8, 0);
  EXPECT_NE(corner, nextSquare) << "uncovered area shows a chessboard";
  EXPECT_EQ(corner, shown.pixelColor(8, 8));
}

TEST_F(WindowTest, FailedCommandIsShownAndTheWindowGoesOn) {
  ASSERT_TRUE(window->Document().LoadImageFile(Picture("gone.ppm")));
  // A folder takes the place of the picture file, so saving under that name has to fail whatever
  // rights the user running the tests has. The file must go first, because the name can belong to
  // only one of them.
  std::filesystem::remove_all(Folder("gone.ppm"));
  std::filesystem::create_directory(Folder("gone.ppm"));
  Click(window->Pages().lblSave);
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("gone.ppm")) << errors[0].toStdString();
  // A later command must still work, so the failure may not leave the window locked or stuck.
  Click(window->Pages().lblResize);
  EXPECT_EQ(window->ActivePage(), kPageResize);
}

}  // namespace
}  // namespace vorn
