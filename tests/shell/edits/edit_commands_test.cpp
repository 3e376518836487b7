/*
 * Sends the edit commands through their links and menu items and checks what each leaves behind in
 * the picture, the log, the undo history and the messages. An edit takes the command lock, writes
 * a snapshot for Undo, runs its operation away from the window's thread and emits `finished` as
 * its last step. Expected pictures come from calling the same engine operation directly on a
 * second load of the file. Other tests take the history to its ends, make the snapshot fail, and
 * hold an edit open to see what the window still allows.
 */
#include "shell/edits/edit_commands.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <semaphore>
#include <set>

#include "bitmap_test_util.h"
#include "operations/image_proc.h"
#include "operations/io/failing_disk_util.h"
#include "operations/io/image_io.h"
#include "resize/resize_install.h"
#include "shell/event_log.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui_test_support.h"
#include "shell/jobs/command_lock.h"

namespace vorn::test {
namespace {

unsigned PhotoColour(int x, int y) {
  // Over 37 x 23 pixels red runs from 30 to 230, green from 20 to 230 and blue from 0 to 224. No
  // channel reaches 255, so edits that stretch the range have something to change. Pixel (36, 22)
  // gets 230, 230 and 538 % 17 * 14 = 154.
  const unsigned r = 30 + (x * 200) / 36;
  const unsigned g = 20 + (y * 210) / 22;
  const unsigned b = ((x * 7 + y * 13) % 17) * 14;
  return r << 16 | g << 8 | b;
}

// Returns the whole of today's log in order, or nothing if there is no file yet. To see what one
// edit wrote, take the size before it and read on from there.
std::vector<std::string> LogLines() {
  std::ifstream log(LogFilePath(QDate::currentDate()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

class EditCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallResize(*window);
    edits = InstallEditCommands(*window);
    // Messages go into a list, so a test can check how many came and what they said.
    edits->ShowInformation = [this](const QString& text) { information.push_back(text); };
    source = Folder("photo.ppm");
    WritePpm(source, 37, 23, PhotoColour);
    Open();
  }

  // ASSERT_TRUE leaves only this helper when loading fails; the calling test goes on. Opening
  // again is how a test gets back to an unedited picture.
  void Open() { ASSERT_TRUE(Document().LoadImageFile(source)); }
  ImageDocument& Document() { return window->Document(); }
  TIEBitmap& Picture() { return Document().View().Bitmap(); }

  // A trigger is either a link or a menu action, so one of the two casts gives null and is
  // skipped. With an object of another kind nothing happens, and RunEdit then fails after its 20
  // seconds.
  static void Trigger(QObject* trigger) {
    if (auto* link = qobject_cast<LinkLabel*>(trigger)) emit link->clicked();
    if (auto* item = qobject_cast<QAction*>(trigger)) item->trigger();
  }

  // Runs `trigger` and waits for the edit's last step.
  void RunEdit(QObject* trigger) {
    // The spy has to exist before the trigger, or an edit that ends at once would be missed and
    // waited for in vain. Use this only for edits expected to finish; the tests of refused edits
    // emit the signal themselves.
    QSignalSpy finished(edits, &EditCommands::finished);
    Trigger(trigger);
    if (finished.isEmpty()) {
      ASSERT_TRUE(finished.wait(20000));
    }
  }

  const EditCommand& Command(const QString& name) {
    for (const EditCommand& command : edits->Commands()) {
      if (command.name == name) return command;
    }
    // A name that is not installed ends the test here with that name in the message.
    throw std::runtime_error("no command " + name.toStdString());
  }

  EditCommands* edits = nullptr;
  std::string source;
  std::vector<QString> information;
};

// What one command should do. `logLines` holds a part of each expected log line in order, and an
// empty list means that the edit must log nothing. `operation` is the direct engine call, and
// `workDone` says whether a message follows the edit.
struct EditCase {
  const char* name;
  std::vector<const char*> logLines;
  std::function<void(TImageProc&)> operation;
  bool workDone;
};

TEST_F(EditCommandsTest, EveryCommandOnEveryTriggerDoesItsEditInOrder) {
  const MainPages& pages = window->Pages();
  // The four values differ, so a command that reads the wrong box gives another picture. They are
  // set once and must survive each reload in the loop.
  pages.sePasses->setValue(3);
  pages.seFactor->setValue(20);
  pages.sePassesBlur->setValue(2);
  pages.seRotateValue->setValue(33);
  const RgbTriple white{255, 255, 255};
  // Sharpen takes the factor before the passes. Positive angles turn counterclockwise, so the
  // clockwise quarter turn is -90. White fills the corners that a turn by 33 degrees uncovers.
  const EditCase cases[] = {
      {"Black and white", {"BlackWhite start", "BlackWhite end"}, [](TImageProc& p) { p.ConvertToGray(); }, false},
      {"Negative", {}, [](TImageProc& p) { p.Negative(); }, false},
      {"Auto equalize", {"Autoequalize start", "Autoequalize end"}, [](TImageProc& p) { p.HistAutoEqualize(); }, false},
      {"Auto white balance",
       {"WhiteBalance_AutoWhite start", "WhiteBalance_AutoWhite"},
       [](TImageProc& p) { p.WhiteBalance_AutoWhite(); },
       false},
      {"Auto gain", {"AdjustGainOffset start", "AdjustGainOffset"}, [](TImageProc& p) { p.AdjustGainOffset(); }, false},
      {"Sharpen", {"Sharpen: factor=20 and passes=3", "End sharpen"}, [](TImageProc& p) { p.Sharpen(20, 3); }, true},
      {"Soften", {"Blur with passes :2", "Blur end"}, [](TImageProc& p) { p.Blur(2); }, true},
      {"Horizontal mirror",
       {"Horizontal Mirror....", "Horizontal Mirror:ok"},
       [](TImageProc& p) { p.Flip(fdHorizontal); },
       false},
      {"Vertical mirror",
       {"Vertical mirror....", "Vertical Mirror:ok"},
       [](TImageProc& p) { p.Flip(fdVertical); },
       false},
      {"Rotate 90 clockwise", {"End rotate"}, [white](TImageProc& p) { p.Rotate(-90, white); }, false},
      {"Rotate 90 counterclockwise", {"End rotate"}, [white](TImageProc& p) { p.Rotate(90, white); }, false},
      {"Rotate 180", {"End rotate"}, [white](TImageProc& p) { p.Rotate(180, white); }, false},
      {"Rotate custom", {"End rotate"}, [white](TImageProc& p) { p.Rotate(33, white); }, false},
  };
  // A command added without a row in this table fails here.
  ASSERT_EQ(std::size(cases), edits->Commands().size());
  int triggers = 0;
  for (const auto& c : cases) {
    const EditCommand& command = Command(c.name);
    for (QObject* trigger : command.triggers) {
      ++triggers;
      Open();
      // Kept for the undo check at the end of the round, since the edit changes the picture in
      // place.
      const auto original = PictureBytes(Picture());
      TIEBitmap expected;
      TImageIO(&expected).LoadFromFile(source);
      TImageProc direct(&expected);
      c.operation(direct);
      information.clear();
      WriteLog("-- next edit --");  // the day's first write also starts the file with a header
      const std::size_t logBefore = LogLines().size();
      const int counter = Document().History().Counter();

      RunEdit(trigger);

      const auto lines = LogLines();
      std::string added;
      for (std::size_t i = logBefore; i < lines.size(); ++i) added += lines[i] + "\n";
      // The number of lines must match exactly, so a line too many fails as well as a missing one.
      // The loop after this relies on it for its indexes.
      ASSERT_EQ(lines.size() - logBefore, c.logLines.size()) << c.name << ":\n" << added;
      for (std::size_t i = 0; i < c.logLines.size(); ++i) {
        EXPECT_NE(lines[logBefore + i].find(c.logLines[i]), std::string::npos)
            << c.name << ": " << lines[logBefore + i];
      }
      EXPECT_EQ(Document().History().Counter(), counter + 1) << c.name << ": one snapshot";
      EXPECT_EQ(PictureBytes(Picture()), PictureBytes(expected)) << c.name;
      EXPECT_EQ(Picture().Width(), expected.Width()) << c.name;
      EXPECT_TRUE(Document().IsModified()) << c.name;
      EXPECT_EQ(information.size(), c.workDone ? 1u : 0u) << c.name;
      if (c.workDone) {
        EXPECT_EQ(information[0], "Work done");
      }
      const auto edited = PictureBytes(Picture());
      // Undo and Redo are compared byte by byte with the pictures before and after the edit, so
      // the snapshots must lose nothing, even where a rotation changed the size.
      window->UndoClick();
      EXPECT_EQ(PictureBytes(Picture()), original) << c.name << ": undo";
      window->RedoClick();
      EXPECT_EQ(PictureBytes(Picture()), edited) << c.name << ": redo";
    }
  }
  // The 13 commands have 17 triggers between them, because some have both a link and a menu item.
  // A trigger that is lost changes the sum.
  EXPECT_EQ(triggers, 17);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(window->CommandsEnabled());
}

TEST_F(EditCommandsTest, RedoAfterANewEditDoesNothing) {
  const MainMenus& menus = window->Menus();
  const MainPages& pages = window->Pages();
  RunEdit(pages.lblNegative);
  RunEdit(menus.horizontalSubMirror);
  window->UndoClick();
  window->UndoClick();
  // Two undos have led back to the opened picture, with the negative and the mirrored one still
  // ahead. The new edit has to cut both off, or Redo would bring one of them back.
  RunEdit(menus.blackAndWhiteSubEffects);
  const auto blackAndWhite = PictureBytes(Picture());
  window->RedoClick();
  EXPECT_EQ(PictureBytes(Picture()), blackAndWhite);
  // The step before the new edit is the opened picture, not one of the two that were given up.
  window->UndoClick();
  TIEBitmap opened;
  TImageIO(&opened).LoadFromFile(source);
  EXPECT_EQ(PictureBytes(Picture()), PictureBytes(opened));
}

TEST_F(EditCommandsTest, UndoAndRedoWithNothingToDoStillRefresh) {
  // 5 x 5 is not the picture's size, so the 37 expected at the end shows that refreshing also
  // resets the target.
  window->Document().SetTargetSize(5, 5);
  window->BottomBar().lblDimensioni->setText("stale");
  window->setWindowTitle("stale");
  // The history of a fresh load: Undo goes to snapshot 0 and then has
  // nothing left; Redo returns and then has nothing left.
  window->UndoClick();
  // This call finds nothing to undo. The label must be written all the same, and the same goes for
  // the second Redo below.
  window->UndoClick();
  EXPECT_NE(window->BottomBar().lblDimensioni->text(), "stale");
  window->BottomBar().lblDimensioni->setText("stale");
  window->setWindowTitle("stale");
  window->RedoClick();
  window->RedoClick();
  EXPECT_NE(window->BottomBar().lblDimensioni->text(), "stale");
  EXPECT_NE(window->windowTitle(), "stale");
  EXPECT_EQ(Document().TargetWidth(), 37);
}

TEST_F(EditCommandsTest, ASnapshotThatCannotBeWrittenStopsTheEditFirst) {
  const auto before = PictureBytes(Picture());
  Document().SetModified(false);
  // Without its folder the history cannot write the snapshot, and the edit needs that before it
  // may touch the picture.
  std::filesystem::remove_all(Document().History().Folder());
  emit window->Pages().lblNegative->clicked();
  // Lets an error that arrives through the event loop reach the list before it is counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(PictureBytes(Picture()), before);
  EXPECT_FALSE(Document().IsModified());
  EXPECT_FALSE(window->Lock().IsHeld());
}

// A disk that fills up while the undo snapshot is written (stood in for by
// a file-size limit smaller than the snapshot): the edit stops before the
// picture changes and says which file could not be written and why; Undo,
// which writes a snapshot of its own first, leaves the picture alone too.
TEST_F(EditCommandsTest, ASnapshotOntoAFullDiskLeavesThePictureAndSaysWhy) {
  constexpr int kWidth = 300;
  constexpr int kHeight = 200;
  constexpr rlim_t kDiskRoom = 64 * 1024;  // a third of the snapshot's 180 KB
  WritePpm(source, kWidth, kHeight, PhotoColour);
  Open();
  // This edit still has room for its snapshot. It gives the later Undo a step to take; with
  // nothing to undo, no snapshot would be tried.
  RunEdit(Command("Negative").triggers.front());
  const std::string history = Document().History().Folder();
  const int counter = Document().History().Counter();
  const auto before = PictureBytes(Picture());
  Document().SetModified(false);
  errors.clear();
  {
    // The limit applies to each file the process writes, not just to snapshots, so it is kept to
    // this block. The edits at the end of the test need it gone.
    TScopedFileSizeLimit full(kDiskRoom);
    // Without the limit both commands would succeed and the checks below would mislead.
    ASSERT_TRUE(full.Set());
    emit window->Pages().lblBlackAndWhite->clicked();
    QCoreApplication::processEvents();
    window->UndoClick();
  }
  ASSERT_EQ(errors.size(), 2u) << "one message for the edit, one for Undo";
  // The expected text stops after the folder, so the name of the snapshot file is left open.
  const QString why = "Cannot write file \"" + QString::fromStdString(history);
  EXPECT_TRUE(errors[0].startsWith("Black and white was not done: the picture could not be kept for Undo. " + why))
      << errors[0].toStdString();
  EXPECT_TRUE(errors[1].startsWith("Undo was not done: the picture could not be kept for Redo. " + why))
      << errors[1].toStdString();
  // This is the system's wording for a file over the size limit. A disk that is really full gives
  // a different reason at the same place.
  for (const QString& error : errors) EXPECT_TRUE(error.endsWith(". File too large")) << error.toStdString();
  EXPECT_EQ(PictureBytes(Picture()), before);
  EXPECT_EQ(Document().History().Counter(), counter);
  EXPECT_FALSE(Document().IsModified());
  EXPECT_FALSE(window->Lock().IsHeld());
  // Directory entries come in no fixed order; the set sorts them for the comparison.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(history)) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"0.bmp", "1.bmp"})) << "no half-written snapshot is left behind";

  // With room again, the same edit and its Undo work as ever.
  RunEdit(Command("Black and white").triggers.front());
  EXPECT_NE(PictureBytes(Picture()), before);
  window->UndoClick();
  EXPECT_EQ(PictureBytes(Picture()), before);
}

TEST_F(EditCommandsTest, ARunningEditLocksTheCommandsButNotTheWindow) {
  std::binary_semaphore entered{0};
  std::binary_semaphore release{0};
  // The edit stops here on its own thread until `release` is given. The function refers to local
  // variables, so the edit has to be over before the test returns, which the wait at the end
  // ensures.
  edits->BeforeOperation = [&] {
    entered.release();
    release.acquire();
  };
  emit window->Pages().lblNegative->clicked();
  while (!entered.try_acquire()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(window->Lock().IsHeld());
  EXPECT_FALSE(window->CommandsEnabled());
  const int counter = Document().History().Counter();
  window->BottomBar().sbUndo->click();
  EXPECT_EQ(Document().History().Counter(), counter);
  // Emitting the signal gets past the disabled page, so the refusal has to come from the command
  // itself. The Undo button above is clicked like a user would, and there it is enough that
  // nothing happens.
  emit window->Pages().lblBlackAndWhite->clicked();
  EXPECT_EQ(errors.size(), 1u) << "a second edit is refused while one runs";

  bool timerRan = false;
  QTimer::singleShot(10, [&] { timerRan = true; });
  // The timer can fire only if events are handled while the edit is still held.
  QTest::qWait(50);
  EXPECT_TRUE(timerRan) << "the window keeps processing events";

  // The spy comes before the release, so the end of the edit cannot slip by unseen.
  QSignalSpy finished(edits, &EditCommands::finished);
  release.release();
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_TRUE(window->CommandsEnabled());
}

}  // namespace
}  // namespace vorn::test
