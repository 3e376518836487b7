// Start-up and shut-down around the main window: the creation sequence in a
// fresh program folder, the placeholder picture, the stored language, the
// splash window, and what closing removes.
#include "app/program_lifecycle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/placeholder_picture.h"
#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"
#include "shell/event_log.h"
#include "shell/gui/bitmap_image.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/top_bar.h"
#include "shell/gui_test_support.h"
#include "shell/ini_file.h"
#include "shell/temp_folder.h"

namespace vorn {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

// Puts a ProgramLifecycle on top of the base fixture's window. SetUp only constructs it; each test
// calls FormCreate itself, so it can first lay out the files, settings or hooks that the start-up
// is to meet.
class LifecycleTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    lifecycle = std::make_unique<ProgramLifecycle>(*window);
  }
  // The lifecycle was built on *window, so it has to go before the base class tears its own things
  // down.
  void TearDown() override {
    lifecycle.reset();
    MainWindowTest::TearDown();
  }

  std::string Placeholder() const { return ProgramFile(kPlaceholderFileName); }
  // The default "<absent>" keeps a missing key apart from one stored as empty or as "0".
  std::string Setting(const std::string& file, const std::string& section, const std::string& key) {
    return IniFile(file).ReadString(section, key, "<absent>");
  }
  std::string TodaysLog() { return LogFilePath(QDate::currentDate()); }
  bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

  std::unique_ptr<ProgramLifecycle> lifecycle;
};

TEST_F(LifecycleTest, FirstStartWritesThePlaceholderAndTheSettings) {
  lifecycle->FormCreate();
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(Exists(Placeholder()));
  // Reading the file back shows that it is a whole JPEG of the right size and not merely a file
  // with the right name.
  TIEBitmap written;
  TImageIO reader(&written);
  reader.LoadFromFile(Placeholder());
  EXPECT_FALSE(reader.Aborted());
  EXPECT_EQ(reader.Params().FileType, IOFileType::ioJPEG);
  EXPECT_EQ(written.Width(), 300);
  EXPECT_EQ(written.Height(), 300);

  EXPECT_EQ(window->Document().FileName(), Placeholder());
  EXPECT_FALSE(window->Document().IsOpen()) << "the placeholder is no opened document";
  // The first 25 characters end inside "[Dp", so the picture's size is checked and its resolution
  // is left open.
  EXPECT_EQ(window->BottomBar().lblDimensioni->text().left(25), "300 pixel x 300 pixel [Dp");
  EXPECT_EQ(window->ActivePage(), kPageMain);
  EXPECT_EQ(window->Pages().cbMeasure->currentIndex(), 1);
  EXPECT_EQ(window->Pages().lblUnitW->text(), "%");

  // The Local entry must be in both the program's file and the user's file, while the language is
  // looked up in the user's file.
  EXPECT_EQ(Setting(ProgramFile("etc/main.conf"), "Info", "Local"), "0");
  EXPECT_EQ(Setting(UserConfigFile(), "Info", "Local"), "0");
  EXPECT_EQ(Setting(UserConfigFile(), "Main", "Language"), "english.lang");

  // Each event line is the time, a blank and the message.
  QStringList messages;
  // section(' ', 1) drops the text up to the first blank and keeps later blanks, so a time
  // followed by "Program version 5.0.160805.2145" yields the whole version message. The loop takes
  // each line by value because remove() changes it.
  for (QString line : QString::fromStdString(ReadWholeFile(TodaysLog())).split('\n')) {
    messages << line.remove('\r').section(' ', 1);
  }
  // The rule of 63 dashes marks where a start begins, and the checks count from there, so lines
  // written earlier do not matter. Entries 0 to 3 are the fixed block, 4 is the window handle and
  // 5 the language. value() gives an empty string past the end, so a log that is too short fails
  // the comparison instead of stopping the test program.
  const qsizetype first = messages.indexOf(QString(63, '-'));
  ASSERT_GE(first, 0);
  EXPECT_EQ(messages.mid(first, 4),
            QStringList({QString(63, '-'), "Start", "Tesul Image Resizer", "Program version 5.0.160805.2145"}));
  EXPECT_EQ(messages.value(first + 4), "Handle" + QString::number(window->winId()));
  EXPECT_TRUE(messages.value(first + 5).startsWith("Language file:"));
}

TEST_F(LifecycleTest, SplashShowsProgressAndClosesAboutASecondLater) {
  lifecycle->FormCreate();
  TfrmAbout* splash = lifecycle->Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->labInfo->isVisible());
  EXPECT_FALSE(splash->btnclose->isVisible());
  EXPECT_EQ(splash->labInfo->text(), "Start program");
  EXPECT_TRUE(splash->Timer->isActive()) << "started once the language was applied";
  EXPECT_EQ(splash->Timer->interval(), 1000);
  // The macro keeps the event loop running while it waits, without which the timer could not fire.
  // Five seconds for a one-second timer leaves room for a slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(lifecycle->Splash() == nullptr, 5000);
}

// The picture is 10 x 8 so that it cannot be mistaken for the 300 x 300 one that a first start
// writes. Its pixels are never set, which does no harm: the file is compared only with its own
// earlier bytes, and the view only by width.
TEST_F(LifecycleTest, ExistingPlaceholderIsKept) {
  TIEBitmap small;
  ImageToBitmap(QImage(10, 8, QImage::Format_RGB32), small);
  TImageIO writer(&small);
  writer.SaveToFile(Placeholder());
  const std::string before = ReadWholeFile(Placeholder());
  lifecycle->FormCreate();
  EXPECT_EQ(ReadWholeFile(Placeholder()), before);
  EXPECT_EQ(window->View().Bitmap().Width(), 10);
}

TEST_F(LifecycleTest, PlaceholderThatCannotBeWrittenLeavesTheViewEmptyAndStartsAnyway) {
  // A folder under the placeholder's name makes opening it for writing fail for any user, root
  // included, which a permission change would not.
  std::filesystem::create_directory(Placeholder());
  lifecycle->FormCreate();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(window->Document().FileName(), "");
  EXPECT_FALSE(window->Document().IsOpen());
  EXPECT_EQ(window->View().Bitmap().Width(), 0);
  EXPECT_EQ(window->BottomBar().lblDimensioni->text(), "0 pixel x 0 pixel [Dpi:300 x 300]");
}

TEST_F(LifecycleTest, StoredLanguageIsAppliedAtStart) {
  // The stored language must be on disk before FormCreate, since it is applied during that call.
  std::filesystem::create_directories(Roots().userConfig + "/Tesul Tech Resizer/etc");
  WriteWholeFile(UserConfigFile(), "[Main]\nLanguage=italian.lang\n");
  lifecycle->FormCreate();
  EXPECT_EQ(window->TopBar().EditMenu->text(), "Modifica");
  EXPECT_EQ(window->Pages().lblTitolo->text(), "Cosa vuoi fare?");
}

// Settings that cannot be written fail two steps with the same message: it
// is shown once, and the window still comes up whole with the splash gone.
TEST_F(LifecycleTest, FailingStepIsShownOnceAndTheRestStillRuns) {
  // With a plain file in place of the settings folder, no path below it can be created or opened,
  // whatever rights the user has.
  std::filesystem::remove_all(Roots().userConfig);
  WriteWholeFile(Roots().userConfig, "a file where the settings folder should be");
  lifecycle->FormCreate();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith("Unable to write to")) << errors[0].toStdString();
  EXPECT_FALSE(errors[0].contains('\n')) << "one message, not one per step";
  // The remaining checks cover the placeholder, the texts, the language menu and the size display,
  // so a failure that cut the sequence short would show in at least one of them.
  EXPECT_TRUE(Exists(Placeholder())) << "the steps after the failing one ran";
  EXPECT_EQ(window->Pages().lblTitolo->text(), "What do you want to do?");
  EXPECT_FALSE(window->Menus().pLangMenu->actions().isEmpty());
  EXPECT_TRUE(window->BottomBar().lblDimensioni->text().startsWith("300 pixel x 300 pixel"));
  QTRY_VERIFY_WITH_TIMEOUT(lifecycle->Splash() == nullptr, 5000);
}

// A language step that fails before it reaches the splash (stood in for by
// a window whose splash hook is gone) must not leave the splash up for good.
TEST_F(LifecycleTest, SplashClosesWhateverStepFailed) {
  window->OnSplashStep = {};  // the language step never reaches the splash
  lifecycle->FormCreate();
  QTRY_VERIFY_WITH_TIMEOUT(lifecycle->Splash() == nullptr, 5000);
}

TEST_F(LifecycleTest, ClosingRemovesTheTemporaryFilesTheLanguageAndTodaysLog) {
  lifecycle->FormCreate();
  window->show();
  // The folder's name is fetched while the window is still open, and the folder and log are first
  // shown to exist; otherwise their absence after closing would prove nothing.
  const std::string history = window->Document().History().Folder();
  ASSERT_TRUE(Exists(history));
  ASSERT_TRUE(Exists(TodaysLog()));
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(Exists(history));
  // The folder's name is built from the user and process ids, so this looks at the running
  // process's own folder and not at one of another instance.
  EXPECT_FALSE(Exists(GetTempRoot() + InstanceFolderName(getuid(), getpid())));
  EXPECT_FALSE(Exists(TodaysLog()));
  EXPECT_EQ(window->Resource(), nullptr);
  EXPECT_TRUE(prompts.yesNoQuestions.empty()) << "nothing was opened, so nothing is asked";
}

TEST_F(LifecycleTest, ClosingAsksToSaveAnOpenedChangedDocument) {
  lifecycle->FormCreate();
  window->show();
  const std::string file = Folder("opened.ppm");
  test::WritePpm(file, 4, 4, 0x000000);
  ASSERT_TRUE(window->Document().LoadImageFile(file));
  // The picture starts black, so its negative is white. The last byte of the file therefore turns
  // from 0x00 to 0xff only if the changed picture was really saved, which the final check relies
  // on.
  window->View().Proc().Negative();
  window->Document().SetModified(true);
  // The answer has to be in place before close(), because the question is asked and answered
  // inside that call.
  prompts.answerYes = true;
  EXPECT_TRUE(window->close());
  ASSERT_EQ(prompts.yesNoQuestions.size(), 1u);
  EXPECT_TRUE(prompts.yesNoQuestions[0].endsWith("before quitting?"));
  EXPECT_EQ(ReadWholeFile(file).back(), '\xff');
}

}  // namespace
}  // namespace vorn
