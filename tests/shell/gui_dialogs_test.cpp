// The open and save dialogs, their file type lists, the preview pane, the
// format options behind Advanced, and the "%s" texts of the questions.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "gui_test_support.h"
#include "shell/gui/file_filters.h"
#include "shell/gui/format_options_dialog.h"
#include "shell/gui/image_file_dialogs.h"
#include "shell/gui/image_preview.h"
#include "shell/gui/text_format.h"

namespace vorn {
namespace {

TEST(FormatTextTest, FillsPlacesInTurnAndLeavesOtherPercentsAlone) {
  struct Case {
    const char* pattern;
    QStringList arguments;
    const char* expected;
  };
  // Each "%s" uses up the next argument and becomes empty when none is left, as in "one and ".
  // "%%" shrinks to one percent sign, while other letters after a percent, and a percent at the
  // very end, stay as they are.
  const Case cases[] = {
      {"File %salready exists: %sDo you want to replace it?",
       {"a.jpg", "\n"},
       "File a.jpgalready exists: \nDo you want to replace it?"},
      {"100%% done by %s", {"me"}, "100% done by me"},
      {"%d %n %x stay", {"unused"}, "%d %n %x stay"},
      {"%s and %s", {"one"}, "one and "},
      {"ends with %", {}, "ends with %"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(FileFiltersTest, StoredListsBecomeNameFilters) {
  const QStringList save = ToNameFilters(kSaveDialogFilters);
  // Counts and positions are fixed here because the order of the entries is the order of the type
  // list. With 18 save types, the last three sit at 15 to 17; with 26 open types, the last four
  // sit at 22 to 25.
  ASSERT_EQ(save.size(), 18);
  EXPECT_EQ(save[0], "JPEG Bitmap (JPG) (*.jpg)");
  EXPECT_EQ(save[6], "OS/2 Bitmap (BMP) (*.bmp)");
  EXPECT_EQ(save[14], "Multipage PCX (DCX) (*.dcx)");
  EXPECT_EQ(save.mid(15), QStringList({"WebP (WEBP) (*.webp)", "AVIF (AVIF) (*.avif)", "JPEG XL (JXL) (*.jxl)"}));
  const QStringList open = ToNameFilters(kOpenDialogFilters);
  ASSERT_EQ(open.size(), 26);
  EXPECT_EQ(open[0],
            "File grafici comuni (*.tif *.gif *.jpg *.pcx *.bmp *.ico *.cur *.png *.wmf *.emf *.tga *.pxm *.wbmp "
            "*.jp2 *.j2k *.dcx *.crw *.avi *.mpg *.wmv)");
  EXPECT_EQ(open[1], "Tutti (*.*)");
  EXPECT_EQ(open[21], "Windows Media Video (WMV) (*.wmv)");
  EXPECT_EQ(open.mid(22), QStringList({"WebP (WEBP) (*.webp)", "AVIF (AVIF) (*.avif)",
                                       "HEIF Image (HEIC;HEIF) (*.heic *.heif)", "JPEG XL (JXL) (*.jxl)"}));
}

TEST(FileFiltersTest, ExtensionsOfFiltersAndNames) {
  EXPECT_EQ(FilterExtension("Portable Network Graphics (PNG) (*.png)"), "png");
  // The first pattern decides, so "*.tif *.tiff *.fax" gives "tif", and the upper case names in
  // the first parentheses play no part.
  EXPECT_EQ(FilterExtension("TIFF Bitmap (TIF;TIFF;FAX;G3N;G3F) (*.tif *.tiff *.fax)"), "tif");
  // A filter for all files has no extension to offer. The empty result is also what
  // WithDefaultExtension takes below as nothing to append.
  EXPECT_EQ(FilterExtension("Tutti (*.*)"), "");
  EXPECT_EQ(WithDefaultExtension("/p/photo", "png"), "/p/photo.png");
  EXPECT_EQ(WithDefaultExtension("/p/photo.jpg", "png"), "/p/photo.jpg");
  EXPECT_EQ(WithDefaultExtension("/p.d/photo", "bmp"), "/p.d/photo.bmp") << "a dot in a folder is no extension";
  EXPECT_EQ(WithDefaultExtension("/p/photo", ""), "/p/photo");
}

// Lets a test operate a dialog that blocks its caller, by planning the action before the dialog
// opens.
class DialogTest : public test::GuiTest {
 protected:
  // Runs `action` on the modal dialog that `open` brings up.
  template <typename Dialog>
  void WhenModal(const std::function<void(Dialog&)>& action) {
    // The timer has to be set before the click that opens the dialog. That click does not return
    // until the dialog closes, and the dialog's own event loop is what runs the timer. The action
    // must therefore end with accept or reject, or the test would hang.
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      action(*dialog);
    });
  }
};

TEST_F(DialogTest, SaveDialogProposesTheDocumentAndAppendsTheChosenTypesExtension) {
  const SaveRequest request{Folder(""), "photo.png", "png"};
  TIOParamsVals params;
  TSaveImageDialog dialog(nullptr, request, params);
  EXPECT_EQ(dialog.directory().absolutePath().toStdString() + "/", Folder(""));
  // The proposed type is the first in the list although the request says "png", and the proposed
  // name still keeps its own ".png".
  EXPECT_EQ(dialog.selectedNameFilter(), "JPEG Bitmap (JPG) (*.jpg)");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "photo.png");
  EXPECT_EQ(dialog.ChosenFile(), Folder("photo.png"));

  dialog.selectNameFilter("Windows Bitmap (BMP) (*.bmp)");
  // A name without an extension takes the one of the selected type, so "copy" becomes "copy.bmp".
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText("copy");
  EXPECT_EQ(dialog.ChosenFile(), Folder("copy.bmp"));
  EXPECT_EQ(dialog.CurrentExtension(), "bmp");
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "the document asks its own question";
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST_F(DialogTest, AdvancedEditsTheParametersAndCancelKeepsThem) {
  TIOParamsVals params;
  TSaveImageDialog dialog(nullptr, {Folder(""), "photo.jpg", "jpg"}, params);
  WhenModal<FormatOptionsDialog>([](FormatOptionsDialog& options) {
    EXPECT_EQ(options.Pages()->currentIndex(), 0) << "opens on the JPEG page";
    options.findChild<QSpinBox*>("seJpegQuality")->setValue(33);
    // The position in the list stands for the version, so index 2 has to arrive as ioBMP_BMOS2V2
    // below.
    options.findChild<QComboBox*>("cbBmpVersion")->setCurrentIndex(2);
    options.accept();
  });
  dialog.AdvancedButton()->click();
  EXPECT_EQ(params.JPEG_Quality, 33);
  EXPECT_EQ(params.BMP_Version, IOBMPVersion::ioBMP_BMOS2V2);

  WhenModal<FormatOptionsDialog>([](FormatOptionsDialog& options) {
    // The new value differs from the 33 accepted before, so it would show up in params if reject
    // still copied the fields.
    options.findChild<QSpinBox*>("seJpegQuality")->setValue(99);
    options.reject();
  });
  dialog.AdvancedButton()->click();
  EXPECT_EQ(params.JPEG_Quality, 33);
}

TEST_F(DialogTest, FormatOptionsOpenOnThePageOfTheExtension) {
  // "tiff" shares the page of "tif", and "pcx", which has no page of its own among these, falls
  // back to the first page, JPEG.
  const std::pair<const char*, const char*> cases[] = {{"jpg", "JPEG"},  {"bmp", "BMP"},   {"png", "PNG"},
                                                       {"tif", "TIFF"},  {"tiff", "TIFF"}, {"pcx", "JPEG"},
                                                       {"webp", "WebP"}, {"avif", "AVIF"}, {"jxl", "JPEG XL"}};
  for (const auto& [extension, page] : cases) {
    FormatOptionsDialog options(nullptr, TIOParamsVals{}, extension);
    EXPECT_EQ(options.Pages()->tabText(options.Pages()->currentIndex()), page) << extension;
  }
}

TEST_F(DialogTest, FormatOptionsStartFromTheGivenParameters) {
  TIOParamsVals params;
  params.JPEG_Quality = 61;
  params.BMP_Compression = true;
  params.DpiX = 72;
  const FormatOptionsDialog options(nullptr, params, "jpg");
  // Params reads the fields directly, without the dialog being shown or accepted.
  const TIOParamsVals result = options.Params();
  EXPECT_EQ(result.JPEG_Quality, 61);
  EXPECT_TRUE(result.BMP_Compression);
  EXPECT_EQ(result.DpiX, 72);
  // Only DpiX was changed, so DpiY must come through with its default of 300.
  EXPECT_EQ(result.DpiY, 300);
}

TEST_F(DialogTest, FormatOptionsOfTodaysFormatsReachTheParameters) {
  TIOParamsVals params;
  // The parameters have no lossless flag for JPEG XL here; a distance of 0 is shown as a ticked
  // box with the distance field disabled. The test starts from that state and ends with a distance
  // of 2.5, so it covers both directions.
  params.JXL_Distance = 0;  // lossless
  FormatOptionsDialog options(nullptr, params, "webp");
  EXPECT_TRUE(options.findChild<QCheckBox*>("cbJxlLossless")->isChecked());
  EXPECT_FALSE(options.findChild<QDoubleSpinBox*>("seJxlDistance")->isEnabled());
  options.findChild<QSpinBox*>("seWebpQuality")->setValue(55);
  options.findChild<QCheckBox*>("cbAvifLossless")->setChecked(true);
  EXPECT_FALSE(options.findChild<QSpinBox*>("seAvifQuality")->isEnabled());
  options.findChild<QSpinBox*>("seAvifSpeed")->setValue(9);
  options.findChild<QCheckBox*>("cbJxlLossless")->setChecked(false);
  options.findChild<QDoubleSpinBox*>("seJxlDistance")->setValue(2.5);
  const TIOParamsVals result = options.Params();
  EXPECT_EQ(result.WEBP_Quality, 55);
  EXPECT_FALSE(result.WEBP_Lossless);
  EXPECT_TRUE(result.AVIF_Lossless);
  EXPECT_EQ(result.AVIF_Speed, 9);
  EXPECT_DOUBLE_EQ(result.JXL_Distance, 2.5);
}

TEST_F(DialogTest, OpenDialogStartsInTheFolderWithTheCommonTypes) {
  TOpenImageDialog dialog(nullptr, Folder(""));
  // absolutePath gives no slash at the end while Folder("") has one, hence the slash added for the
  // comparison.
  EXPECT_EQ(dialog.directory().absolutePath().toStdString() + "/", Folder(""));
  EXPECT_TRUE(dialog.selectedNameFilter().startsWith("File grafici comuni"));
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST_F(DialogTest, PreviewShowsThePictureOrSaysThereIsNone) {
  ImagePreview preview;
  test::WritePpm(Folder("small.ppm"), 6, 4);
  preview.ShowFile(Folder("small.ppm"));
  // The caption may arrive after ShowFile has returned, so the check keeps running the event loop
  // until it matches or time runs out.
  QTRY_COMPARE(preview.Caption(), QString("6 x 4"));
  // The header promises 9 x 9 pixels, which is 243 bytes of samples, but none follow, so the type
  // is recognised and the decoding fails.
  test::WriteWholeFile(Folder("bad.ppm"), "P6\n9 9\n255\n");
  preview.ShowFile(Folder("bad.ppm"));
  QTRY_COMPARE(preview.Caption(), QString("No preview"));
  // A folder is neither a picture nor a broken file: the caption is cleared at once, so no waiting
  // is needed.
  preview.ShowFile(Folder(""));
  EXPECT_EQ(preview.Caption(), "");
}

TEST_F(DialogTest, SaveDialogPreviewsTheProposedFile) {
  // The file has to exist before the dialog is built, because the preview is filled from the
  // proposed name without any selection by the user.
  test::WritePpm(Folder("proposed.ppm"), 8, 3);
  TIOParamsVals params;
  TSaveImageDialog dialog(nullptr, SaveRequest{Folder(""), "proposed.ppm", "ppm"}, params);
  QTRY_COMPARE(dialog.Preview()->Caption(), QString("8 x 3"));
}

TEST_F(DialogTest, OpenDialogPreviewFollowsTheCurrentFile) {
  test::WritePpm(Folder("shown.ppm"), 9, 5);
  TOpenImageDialog dialog(nullptr, Folder(""));
  // The signal is sent by hand in place of a click in the file list, since the dialog is never
  // shown.
  emit dialog.currentChanged(QString::fromStdString(Folder("shown.ppm")));
  QTRY_COMPARE(dialog.Preview()->Caption(), QString("9 x 5"));
}

}  // namespace
}  // namespace vorn
