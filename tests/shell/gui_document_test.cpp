// The image document: opening by the dialog, by a drop and from the recent
// files; failed loads; Save and Save As with their questions; the
// parameters the save dialog's Advanced options change; undo and redo.
#include <QAction>
#include <QByteArray>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "gui_test_support.h"
#include "operations/io/image_io.h"
#include "shell/gui/bitmap_image.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/zoom_bar.h"
#include "shell/ini_file.h"
#include "shell/temp_folder.h"

namespace vorn {
namespace {

using test::ReadWholeFile;

// Drives the main window's document with prepared answers instead of real dialogs. A test fills in
// prompts (file to open or save, yes or no, OK or cancel) before it triggers a command, then reads
// back the recorded questions, the collected errors and the files on disk.
class DocumentTest : public test::MainWindowTest {
 protected:
  // A home of the test's own with a pictures folder, so that the open
  // dialog's first folder does not depend on the machine.
  void SetUp() override {
    MainWindowTest::SetUp();
    // Both variables are saved before they are changed, because they belong to the process and
    // would otherwise stay changed for later tests.
    savedHome = qgetenv("HOME");
    savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(Home()));
    // On Linux this variable can lead to a user folder list that names some other pictures folder.
    // Without it the configuration is looked up below HOME, which is now the test's own.
    qunsetenv("XDG_CONFIG_HOME");
    MakeHome({"Pictures"});
  }
  void TearDown() override {
    qputenv("HOME", savedHome);
    // qgetenv gives an empty array for a variable that was not set, so empty is restored by
    // removing the variable rather than by setting it to nothing.
    if (savedConfigHome.isEmpty()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }
    MainWindowTest::TearDown();
  }
  std::string Home() const { return Folder("home"); }
  // A fresh home holding only `folders`.
  void MakeHome(const std::vector<std::string>& folders) {
    // Everything below the home goes first, so a folder left from an earlier call cannot be picked
    // up by the next case.
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home());
    for (const std::string& folder : folders) std::filesystem::create_directories(Home() + "/" + folder);
  }

  ImageDocument& Doc() { return window->Document(); }
  // The default text tells a missing key apart from a key stored with an empty value.
  std::string LoadSetting() { return IniFile(UserConfigFile()).ReadString("Folder", "load", "<absent>"); }
  QStringList RecentCaptions() {
    QStringList captions;
    for (const QAction* item : window->Menus().recentFilesSubFile->actions()) captions << item->text();
    return captions;
  }
  // An empty name stands for a dialog that was cancelled.
  void OpenByDialog(const std::string& file) {
    prompts.fileToOpen = file;
    window->OpenWithDialog();
  }
  // Hands the window a drop of `files` (straight to its event handler:
  // outside a real drag the application does not route drops).
  void Drop(const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    // The event keeps only a pointer to the data, so data must live until the handler has
    // returned; the direct call below guarantees that.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // event is protected in QWidget but public in QObject, so the cast makes the call possible,
    // and being virtual it still reaches the window's own handler.
    static_cast<QObject*>(window.get())->event(&drop);
  }
  // Reads the file again with a fresh reader, so the result is what was written to disk and not
  // what the document remembers.
  static int FileDpi(const std::string& file) {
    TIEBitmap picture;
    TImageIO reader(&picture);
    reader.LoadFromFile(file);
    return reader.Params().DpiX;
  }
  QByteArray savedHome;
  QByteArray savedConfigHome;
  // Marks the picture as changed the way an edit does.
  void Edit() {
    window->View().Proc().Negative();
    // The flag is set by hand because changing the pixels through Proc goes past the document.
    Doc().SetModified(true);
  }
};

TEST_F(DocumentTest, OpenDialogLoadsRecordsTheFolderAndTheRecentFile) {
  const std::string file = Picture("first.ppm", 12, 7);
  // Zooms away from 100 first, so that the check below shows that opening resets the zoom.
  window->ZoomBar().btnZoomPlusClick();
  OpenByDialog(file);
  EXPECT_EQ(prompts.openFolders.back(), GetPicturesFolder()) << "first use: the pictures folder";
  EXPECT_EQ(Doc().FileName(), file);
  EXPECT_TRUE(Doc().IsOpen());
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().TargetWidth(), 12);
  EXPECT_EQ(Doc().TargetHeight(), 7);
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);
  // Opening takes the first snapshot itself, so that the picture as opened is there to undo to.
  EXPECT_EQ(Doc().History().Counter(), 1);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Doc().History().SnapshotFileName(0))));
  EXPECT_EQ(LoadSetting(), Folder(""));
  EXPECT_EQ(RecentCaptions(), QStringList({"[1] first.ppm"}));
  EXPECT_TRUE(window->Menus().recentFilesSubFile->isEnabled());
  EXPECT_EQ(window->BottomBar().lblDimensioni->text(), "12 pixel x 7 pixel [Dpi:300 x 300]");

  OpenByDialog(file);
  EXPECT_EQ(prompts.openFolders.back(), Folder("")) << "later: the folder of the last file";
}

TEST_F(DocumentTest, CancelledDialogLeavesTheDocumentAndRefreshesTheStatus) {
  OpenByDialog(Picture("kept.ppm", 5, 5));
  // The text is spoiled on purpose: only a refresh after the cancelled dialog can bring the right
  // one back.
  window->BottomBar().lblDimensioni->setText("stale");
  OpenByDialog("");
  EXPECT_EQ(Doc().FileName(), Folder("kept.ppm"));
  EXPECT_EQ(window->BottomBar().lblDimensioni->text(), "5 pixel x 5 pixel [Dpi:300 x 300]");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentTest, DropOpensOnlyTheFirstFileAndDoesNotRecordIt) {
  // Each picture has its own width, so the 3 found in the view can come only from the first file.
  const QStringList dropped = {QString::fromStdString(Picture("a.ppm", 3, 2)),
                               QString::fromStdString(Picture("b.ppm", 4, 4)),
                               QString::fromStdString(Picture("c.ppm", 5, 5))};
  Drop(dropped);
  EXPECT_EQ(Doc().FileName(), Folder("a.ppm"));
  EXPECT_EQ(window->View().Bitmap().Width(), 3);
  // The folder is remembered after a drop just as after the dialog; only the recent files list
  // stays empty, and its menu stays disabled.
  EXPECT_EQ(LoadSetting(), Folder(""));
  EXPECT_TRUE(RecentCaptions().isEmpty());
  EXPECT_FALSE(window->Menus().recentFilesSubFile->isEnabled());
}

TEST_F(DocumentTest, DropWhileLockedIsRefused) {
  window->SetCommandsEnabled(false);
  // Loading through the document itself works while the window is locked; it is the drop that is
  // refused. The same drop after unlocking goes through, which shows that the lock alone stopped
  // it.
  window->Document().LoadImageFile(Picture("current.ppm"));
  Drop({QString::fromStdString(Picture("other.ppm"))});
  EXPECT_EQ(Doc().FileName(), Folder("current.ppm"));
  window->SetCommandsEnabled(true);
  Drop({QString::fromStdString(Picture("other.ppm"))});
  EXPECT_EQ(Doc().FileName(), Folder("other.ppm"));
}

TEST_F(DocumentTest, RecentFileOpensAgainAndCounts) {
  OpenByDialog(Picture("one.ppm", 3, 3));
  OpenByDialog(Picture("two.ppm", 4, 4));
  // Opening by position counts like any other opening: one.ppm goes from 1 to 2, which is the
  // number in brackets.
  window->OpenRecentFile(0);
  EXPECT_EQ(Doc().FileName(), Folder("one.ppm"));
  EXPECT_EQ(RecentCaptions(), QStringList({"[2] one.ppm", "[1] two.ppm"}));
  window->Menus().recentFilesSubFile->actions()[1]->trigger();
  // Gives the event loop a turn, in case the menu item's opening is queued and not run inside
  // trigger.
  QTest::qWait(0);
  EXPECT_EQ(Doc().FileName(), Folder("two.ppm"));
  EXPECT_EQ(RecentCaptions(), QStringList({"[2] one.ppm", "[2] two.ppm"}));
}

TEST_F(DocumentTest, FailedLoadShowsWhyAndKeepsTheDocument) {
  OpenByDialog(Picture("good.ppm", 8, 8));
  Edit();
  // The header asks for 40 x 40 pixels, or 4800 bytes of samples, and only three follow.
  test::WriteWholeFile(Folder("broken.ppm"), "P6\n40 40\n255\nxyz");
  struct FailCase {
    const char* name;
    std::string path;
  };
  // The three files fail at different stages: one cannot be found, one breaks off while its pixels
  // are read, and one has no reader for its type. All must leave the same traces.
  for (const FailCase& c : {FailCase{"missing", Folder("nowhere/none.ppm")}, FailCase{"corrupt", Folder("broken.ppm")},
                            FailCase{"no reader", Folder("notes.xyz")}}) {
    SCOPED_TRACE(c.name);
    test::WriteWholeFile(Folder("notes.xyz"), "text");
    errors.clear();
    // The document stays modified through every round, so each opening may ask about saving.
    // Answering no lets the load go on, and keeping the old picture is then up to the failed load.
    prompts.answerYes = false;
    OpenByDialog(c.path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QFileInfo(QString::fromStdString(c.path)).fileName())) << errors[0].toStdString();
    EXPECT_EQ(Doc().FileName(), Folder("good.ppm"));
    EXPECT_TRUE(Doc().IsOpen());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(window->View().Bitmap().Width(), 8);
    EXPECT_EQ(RecentCaptions(), QStringList({"[1] good.ppm"}));
    EXPECT_EQ(LoadSetting(), Folder(""));
  }
}

TEST_F(DocumentTest, OpeningOverChangesAsksAndYesSavesFirst) {
  const std::string file = Picture("changed.ppm", 4, 4, 0x000000);
  OpenByDialog(file);
  Edit();
  prompts.answerYes = true;
  OpenByDialog(Picture("next.ppm"));
  ASSERT_EQ(prompts.yesNoQuestions.size(), 1u);
  EXPECT_EQ(prompts.yesNoQuestions[0],
            QString::fromStdString("Do you want to save changes to " + file + " \nbefore closing?"));
  // The last byte of the file is the last colour sample of the last pixel. Black is 0, and its
  // negative is 255 ('\xff'), so one byte tells which version is on disk.
  EXPECT_EQ(ReadWholeFile(file).back(), '\xff') << "the negative of black was saved";
  EXPECT_EQ(Doc().FileName(), Folder("next.ppm"));
}

TEST_F(DocumentTest, NoSavesNothingAndUnchangedDocumentsAskNothing) {
  const std::string file = Picture("kept.ppm", 4, 4, 0x000000);
  OpenByDialog(file);
  // Opening the same file again without an edit must raise no question; the single question
  // counted later comes from the edit alone.
  OpenByDialog(file);
  EXPECT_TRUE(prompts.yesNoQuestions.empty());
  Edit();
  prompts.answerYes = false;
  OpenByDialog(Picture("next.ppm"));
  EXPECT_EQ(prompts.yesNoQuestions.size(), 1u);
  EXPECT_EQ(ReadWholeFile(file).back(), '\0');
}

TEST_F(DocumentTest, ClosingAsksBeforeQuittingAndASaveThatFailsKeepsTheWindowOpen) {
  window->show();
  const std::string file = Picture("quit.ppm", 4, 4, 0x000000);
  OpenByDialog(file);
  Edit();
  prompts.answerYes = true;
  std::filesystem::remove(file);
  // A folder with the file's name makes the save fail on any account, without relying on file
  // permissions.
  std::filesystem::create_directory(file);
  EXPECT_FALSE(window->close()) << "the changes could not be saved";
  EXPECT_EQ(prompts.yesNoQuestions.back(),
            QString::fromStdString("Do you want to save changes to " + file + " \nbefore quitting?"));
  EXPECT_EQ(errors.size(), 1u);
  // With the folder out of the way the second close asks again, saves and succeeds. The changes
  // must therefore have survived the first attempt.
  std::filesystem::remove(file);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ReadWholeFile(file).back(), '\xff');
}

TEST_F(DocumentTest, SaveAndSaveAsDoNothingBeforeAFileIsOpened) {
  ASSERT_TRUE(Doc().LoadImageFile(Picture("placeholder.ppm")));
  // The document has a picture and unsaved changes but does not count as open. That state alone
  // has to keep Save, Save As and the closing question quiet.
  Doc().SetOpen(false);
  Edit();
  prompts.fileToSave = Folder("copy.ppm");
  QTest::mouseClick(window->Pages().lblSave, Qt::LeftButton);
  QTest::mouseClick(window->Pages().lblsaveAs, Qt::LeftButton);
  EXPECT_TRUE(prompts.saveRequests.empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Folder("copy.ppm"))));
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(prompts.yesNoQuestions.empty());
}

TEST_F(DocumentTest, SaveAsWritesACopyAndTheDocumentKeepsItsName) {
  const std::string original = Picture("original.ppm", 4, 4, 0x000000);
  OpenByDialog(original);
  Edit();
  prompts.fileToSave = Folder("copy.ppm");
  QTest::mouseClick(window->Pages().lblsaveAs, Qt::LeftButton);
  ASSERT_EQ(prompts.saveRequests.size(), 1u);
  // The folder in the request has no slash at the end, unlike Folder("").
  EXPECT_EQ(prompts.saveRequests[0].folder + "/", Folder(""));
  EXPECT_EQ(prompts.saveRequests[0].fileName, "original.ppm");
  EXPECT_EQ(prompts.saveRequests[0].extension, "ppm");
  EXPECT_EQ(ReadWholeFile(Folder("copy.ppm")).back(), '\xff');
  EXPECT_EQ(Doc().FileName(), original);
  EXPECT_FALSE(Doc().IsModified());

  // The second negative turns white back to black. Had Save gone to the copy, the copy would now
  // end in 0; it still ends in 255.
  window->View().Proc().Negative();
  QTest::mouseClick(window->Pages().lblSave, Qt::LeftButton);
  EXPECT_EQ(ReadWholeFile(original).back(), '\0') << "Save writes to the file that was opened";
  EXPECT_EQ(ReadWholeFile(Folder("copy.ppm")).back(), '\xff');
}

TEST_F(DocumentTest, OverwriteQuestionCancelWritesNothing) {
  OpenByDialog(Picture("doc.ppm", 4, 4, 0x000000));
  Edit();
  const std::string target = Picture("target.ppm", 2, 2, 0x123456);
  const std::string before = ReadWholeFile(target);
  prompts.fileToSave = target;
  prompts.answerOk = false;
  Doc().SaveImageAs();
  ASSERT_EQ(prompts.okCancelQuestions.size(), 1u);
  // The question names only the file, not its path, and the second place of the pattern is filled
  // with a line break.
  EXPECT_EQ(prompts.okCancelQuestions[0], "File target.ppmalready exists: \nDo you want to replace it?");
  EXPECT_EQ(ReadWholeFile(target), before);
  EXPECT_TRUE(Doc().IsModified());

  // The same request with the other answer replaces the file, so the cancelled question was the
  // only thing that held the first attempt back.
  prompts.answerOk = true;
  EXPECT_TRUE(Doc().SaveImageAs());
  EXPECT_NE(ReadWholeFile(target), before);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(DocumentTest, CancelledSaveAsLeavesTheDocumentModified) {
  OpenByDialog(Picture("doc.ppm"));
  Edit();
  // With no file chosen the call returns false, and the modified flag must survive so that closing
  // still asks.
  prompts.fileToSave.clear();
  EXPECT_FALSE(Doc().SaveImageAs());
  EXPECT_TRUE(Doc().IsModified());
}

struct FirstFolderCase {
  std::vector<std::string> made;  // folders the home holds
  std::string expected;           // below the home; empty for the home itself
};

TEST_F(DocumentTest, OpenDialogStartsInAFolderThatExists) {
  // The order of preference is pictures, then documents, then the home itself, each taken only if
  // it exists.
  for (const FirstFolderCase& c : {FirstFolderCase{{"Pictures", "Documents"}, "/Pictures"},
                                   FirstFolderCase{{"Documents"}, "/Documents"}, FirstFolderCase{{}, ""}}) {
    SCOPED_TRACE(c.expected);
    MakeHome(c.made);
    // Without the settings file each round counts as a first use; otherwise the folder stored by
    // the round before would be tried first.
    std::filesystem::remove(UserConfigFile());
    window->OpenWithDialog();
    EXPECT_EQ(prompts.openFolders.back(), Home() + c.expected);
    // The folder is stored although the test names no file to open.
    EXPECT_EQ(LoadSetting(), Home() + c.expected);
  }
}

TEST_F(DocumentTest, StoredFolderThatIsGoneGivesWayToTheFirstUseFolder) {
  window->OpenWithDialog();
  // Two kinds of useless setting are tried: a folder that does not exist and an empty text. Both
  // must be replaced in the settings too, and without an error message.
  for (const std::string& stored : {Folder("removed since") + "/", std::string()}) {
    IniFile(UserConfigFile()).WriteString("Folder", "load", stored);
    window->OpenWithDialog();
    EXPECT_EQ(prompts.openFolders.back(), Home() + "/Pictures");
    EXPECT_EQ(LoadSetting(), Home() + "/Pictures");
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentTest, AdvancedOptionsReachTheSavedFile) {
  OpenByDialog(Picture("doc.ppm", 4, 4));
  prompts.fileToSave = Folder("os2.bmp");
  prompts.advanced = [](TIOParamsVals& params) { params.BMP_Version = IOBMPVersion::ioBMP_BMOS2V1; };
  ASSERT_TRUE(Doc().SaveImageAs());
  const std::string bmp = ReadWholeFile(Folder("os2.bmp"));
  ASSERT_GT(bmp.size(), 18u);
  // The file header of a BMP takes 14 bytes, and the next header starts with its own length. Byte
  // 14 is the low byte of that length: 12 for OS/2 1.x, and 40 for the usual Windows header
  // expected of the second copy.
  EXPECT_EQ(static_cast<unsigned char>(bmp[14]), 12u) << "an OS/2 1.x header is 12 bytes long";

  prompts.advanced = {};
  prompts.fileToSave = Folder("again.bmp");
  ASSERT_TRUE(Doc().SaveImageAs());
  EXPECT_EQ(static_cast<unsigned char>(ReadWholeFile(Folder("again.bmp"))[14]), 40u)
      << "the options were for that copy only";
}

// Quality 30 and 150 DPI chosen for a copy must not reach the original.
TEST_F(DocumentTest, SaveAsOptionsStayWithTheCopy) {
  const std::string photo = Folder("photo.jpg");
  {
    QImage image(QSize(64, 48), QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    TIEBitmap picture;
    ImageToBitmap(image, picture);
    TImageIO writer(&picture);
    // 72 differs both from the default 300 and from the 150 chosen for the copy, so each later
    // reading shows where its value came from.
    writer.Params().DpiX = writer.Params().DpiY = 72;
    writer.SaveToFile(photo);
  }
  OpenByDialog(photo);
  Edit();
  prompts.fileToSave = Folder("copy.jpg");
  prompts.advanced = [](TIOParamsVals& params) {
    params.JPEG_Quality = 30;
    params.DpiX = params.DpiY = 150;
  };
  QTest::mouseClick(window->Pages().lblsaveAs, Qt::LeftButton);
  // The status is checked straight after the copy was saved: it must show the 72 of the document,
  // not the 150 of the copy.
  EXPECT_TRUE(window->BottomBar().lblDimensioni->text().endsWith("[Dpi:72 x 72]"))
      << window->BottomBar().lblDimensioni->text().toStdString();
  EXPECT_EQ(FileDpi(Folder("copy.jpg")), 150);

  QTest::mouseClick(window->Pages().lblSave, Qt::LeftButton);
  EXPECT_EQ(FileDpi(photo), 72);
  prompts.advanced = {};
  prompts.fileToSave = Folder("plain.jpg");
  ASSERT_TRUE(Doc().SaveImageAs());
  // Both files come from the same picture with no options chosen, so equal bytes mean equal
  // settings. A quality of 30 left over from the copy would make Save's file differ from a plain
  // one only if it stuck to one of the two; the DPI checks above cover the rest.
  EXPECT_EQ(ReadWholeFile(photo), ReadWholeFile(Folder("plain.jpg")))
      << "Save wrote the original with the document's own quality";
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentTest, SaveThatCannotEncodeIsAnErrorAndKeepsTheChanges) {
  OpenByDialog(Picture("doc.ppm"));
  Edit();
  // The extension leads to a format that cannot be written. The failure must show up as one
  // message naming the file, and the changes must stay marked as unsaved.
  prompts.fileToSave = Folder("picture.cur");
  QTest::mouseClick(window->Pages().lblsaveAs, Qt::LeftButton);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("picture.cur")) << errors[0].toStdString();
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DocumentTest, UndoAndRedoMoveThroughTheHistoryAndRefresh) {
  OpenByDialog(Picture("doc.ppm", 4, 4, 0x000000));
  // The snapshot comes before the edit, since undo goes back to a stored picture and does not
  // reverse the operation.
  Doc().History().TakeSnapshot();
  window->View().Proc().Negative();
  window->ZoomBar().btnZoomPlusClick();
  QTest::mouseClick(window->BottomBar().sbUndo, Qt::LeftButton);
  EXPECT_EQ(window->View().Bitmap().Row(0)[0], 0) << "back to the picture as opened";
  // The test never sets this flag itself, so it has to come from the undo.
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_DOUBLE_EQ(window->View().Zoom(), 100);
  // No snapshot was taken after the edit, yet redo has to bring the negative back.
  window->Menus().redoSubEdit->trigger();
  EXPECT_EQ(window->View().Bitmap().Row(0)[0], 255);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vorn
