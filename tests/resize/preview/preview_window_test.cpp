// The preview window: each panel against the engine's whole resample, the
// panning together, the check boxes and the language texts.
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <fstream>

#include "preview_test_support.h"
#include "shell/gui_test_support.h"
#include "shell/ini_file.h"

namespace vorn::test {
namespace {

// SetUp leaves a 400 x 300 picture on disk and the window reads it from there, so a test that
// needs another kind of picture writes over `file` before it calls Open. DetailedColour fits this
// size: its two ramps reach 255 at row 299 and column 399.
class PreviewWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    file = Folder("A123.bmp");
    TIEBitmap picture;
    AllocateOnHeap(picture, 400, 300, ieRGB24);
    PaintRGB(picture, DetailedColour);
    WriteBmp(file, picture);
  }

  // The window has to be shown, because SettlePanels grabs only visible views and nothing would be
  // drawn otherwise. The test owns the window through the pointer.
  std::unique_ptr<TfrmPreview> Open(float zoom, const std::string& language = {}) {
    auto preview = std::make_unique<TfrmPreview>(file, nullptr, language, zoom);
    preview->show();
    return preview;
  }

  std::string file;
};

// One table: the nine panels at three zooms and two pan positions each,
// every screen pixel against Resample of the picture to the zoomed size.
TEST_F(PreviewWindowTest, EveryPanelShowsTheResampledPicture) {
  TIEBitmap picture;
  // The expected pixels start from the file, as the window's do, so a change made by writing or
  // reading it cannot count as a difference.
  ReadBmp(file, picture);
  for (const float zoom : {50.0f, 75.0f, 300.0f}) {
    const auto preview = Open(zoom);
    ASSERT_TRUE(SettlePanels(*preview));
    const int width = ZoomedLength(400, zoom), height = ZoomedLength(300, zoom);
    for (const QPoint pan : {QPoint(0, 0), QPoint(31, 17)}) {
      // Dragging up and left moves the origin right and down, hence the minus. Only the middle
      // panel is dragged, but the others are compared at the new origin too, so they must have
      // followed. A pan can uncover pixels not made yet, so the panels settle again before the
      // comparison.
      Drag(*preview->Panels()[4]->View(), -pan);
      ASSERT_TRUE(SettlePanels(*preview));
      for (PreviewPanel* panel : preview->Panels()) {
        TIEBitmap expected;
        ResampleInto(picture, expected, width, height, panel->Filter(), nullptr, nullptr);
        EXPECT_EQ(PanelDifference(*panel->View(), expected), "")
            << "zoom " << zoom << ", filter " << int(panel->Filter()) << ", origin " << panel->View()->Origin().x()
            << "," << panel->View()->Origin().y();
      }
    }
    // At 50 % the scaled picture is 150 high, less than the view: only
    // the width pans.
    EXPECT_EQ(preview->Panels()[0]->View()->Origin(), zoom == 50.0f ? QPoint(31, 0) : QPoint(31, 17));
  }
}

TEST_F(PreviewWindowTest, AtOneHundredPercentEveryPanelShowsThePicture) {
  TIEBitmap picture;
  ReadBmp(file, picture);
  const auto preview = Open(100.0f);
  Drag(*preview->Panels()[0]->View(), QPoint(-50, -60));
  ASSERT_TRUE(SettlePanels(*preview));
  for (PreviewPanel* panel : preview->Panels()) {
    // The expected picture is the file itself, without a resample. Kernels such as B-spline soften
    // a picture even at equal size, so at this zoom the panels must show the pixels unfiltered.
    EXPECT_EQ(PanelDifference(*panel->View(), picture), "") << "filter " << int(panel->Filter());
  }
}

// A 1-bit picture: the kernel panels go through a grey copy, the area
// panels through the whole 1-bit resample; both must still be Resample's.
TEST_F(PreviewWindowTest, OneBitPicturesShowTheirOwnResample) {
  TIEBitmap picture;
  AllocateOnHeap(picture, 120, 90, ieBW1);
  for (int y = 0; y < 90; ++y) {
    // Blocks of 3 x 4 pixels are mixed with x * y % 7 and the lowest bit is kept: (3, 0) gives 1 ^
    // 0 ^ 0 = 1, and (4, 5) gives 1 ^ 1 ^ 6 = 6, so 0.
    for (int x = 0; x < 120; ++x) SetBit(picture, x, y, ((x / 3) ^ (y / 4) ^ (x * y % 7)) & 1);
  }
  WriteBmp(file, picture);
  TIEBitmap loaded;
  ReadBmp(file, loaded);
  // If the file came back in colour, the comparison below could pass without touching the 1-bit
  // path.
  ASSERT_EQ(loaded.Kind(), ieBW1);
  const auto preview = Open(75.0f);
  ASSERT_TRUE(SettlePanels(*preview));
  for (PreviewPanel* panel : preview->Panels()) {
    TIEBitmap expected;
    // 75 % of 90 is 67.5, so the rounding is left to ZoomedLength.
    ResampleInto(loaded, expected, ZoomedLength(120, 75), ZoomedLength(90, 75), panel->Filter(), nullptr, nullptr);
    EXPECT_EQ(PanelDifference(*panel->View(), expected), "") << "filter " << int(panel->Filter());
  }
}

// With an alpha channel the panels show the colour Resample makes: fully
// transparent pixels turn mid-grey before any filter sees them.
TEST_F(PreviewWindowTest, PicturesWithAlphaShowTheResampledColour) {
  TIEBitmap picture;
  AllocateOnHeap(picture, 90, 70, ieRGB24);
  PaintRGB(picture, DetailedColour);
  TIEBitmap& alpha = picture.Alpha();
  for (int y = 0; y < 70; ++y) {
    // A 10 x 10 block is transparent where its column and row numbers add up to a multiple of 3:
    // (12, 25) has 1 + 2 = 3 and gets 0, (12, 5) has 1 + 0 = 1 and gets 255.
    for (int x = 0; x < 90; ++x) alpha.Row(y)[x] = static_cast<std::uint8_t>((x / 10 + y / 10) % 3 == 0 ? 0 : 255);
  }
  WriteBmp(file, picture);
  TIEBitmap loaded;
  ReadBmp(file, loaded);
  ASSERT_TRUE(loaded.HasAlpha());
  const auto preview = Open(150.0f);
  ASSERT_TRUE(SettlePanels(*preview));
  for (PreviewPanel* panel : preview->Panels()) {
    TIEBitmap source, expected;
    // Each filter starts from its own copy, so whatever a resample does to its source cannot reach
    // the next panel's comparison.
    source.Assign(loaded);
    ResampleInto(source, expected, 135, 105, panel->Filter(), nullptr, nullptr);
    EXPECT_EQ(PanelDifference(*panel->View(), expected), "") << "filter " << int(panel->Filter());
  }
}

TEST_F(PreviewWindowTest, PanningMovesTheVisibleViewsOnly) {
  const auto preview = Open(300.0f);
  const auto& panels = preview->Panels();
  Drag(*panels[0]->View(), QPoint(-40, -30));
  for (PreviewPanel* panel : panels) EXPECT_EQ(panel->View()->Origin(), QPoint(40, 30)) << panel->objectName().data();

  // Unticking Bell hides and disables its view and leaves it out of the pan.
  panels[4]->Check()->click();
  EXPECT_FALSE(panels[4]->View()->isVisible());
  EXPECT_FALSE(panels[4]->View()->isEnabled());
  Drag(*panels[8]->View(), QPoint(-10, -5));
  for (PreviewPanel* panel : panels) {
    EXPECT_EQ(panel->View()->Origin(), panel == panels[4] ? QPoint(40, 30) : QPoint(50, 35));
  }

  // Shown again, it keeps its old origin until the next pan.
  panels[4]->Check()->click();
  EXPECT_TRUE(panels[4]->View()->isVisible());
  EXPECT_TRUE(panels[4]->View()->isEnabled());
  EXPECT_EQ(panels[4]->View()->Origin(), QPoint(40, 30));
  // The dragged view stands at (40, 30) and the others at (50, 35). That they meet at (41, 31)
  // shows that a pan hands on the origin itself; handing on the step would put the others at (51,
  // 36).
  Drag(*panels[4]->View(), QPoint(-1, -1));
  for (PreviewPanel* panel : panels) EXPECT_EQ(panel->View()->Origin(), QPoint(41, 31));
}

TEST_F(PreviewWindowTest, PlacesAtTheSmallestSizeAndGrowsWithTheWindow) {
  const auto preview = Open(300.0f);
  EXPECT_EQ(preview->size(), QSize(545, 679));
  // Panels are 169 x 193 and repeat every 176 across and 200 down, so the ninth starts at 8 + 2 *
  // 176 = 360 and 48 + 2 * 200 = 448.
  EXPECT_EQ(preview->Panels()[0]->geometry(), QRect(8, 48, 169, 193));
  EXPECT_EQ(preview->Panels()[8]->geometry(), QRect(360, 448, 169, 193));
  EXPECT_EQ(preview->Panels()[4]->View()->geometry(), QRect(8, 32, 153, 153));
  EXPECT_EQ(preview->btnClose->geometry(), QRect(8, 648, 81, 25));
  EXPECT_EQ(preview->Panels()[0]->View()->viewport()->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(preview->Panels()[0]->View()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // The window gains 300 each way and each of the three columns and rows takes 100, so the ninth
  // panel moves by 200 and grows by 100. The Close button keeps its size and its distance of 31
  // from the bottom.
  preview->resize(845, 979);
  EXPECT_EQ(preview->Panels()[8]->geometry(), QRect(560, 648, 269, 293));
  EXPECT_EQ(preview->Panels()[8]->View()->size(), QSize(253, 253));
  EXPECT_EQ(preview->btnClose->geometry(), QRect(8, 948, 81, 25));
}

TEST_F(PreviewWindowTest, BothCloseButtonsEndWithCancel) {
  for (const bool exitButton : {false, true}) {
    const auto preview = Open(50.0f);
    if (exitButton) {
      preview->btnExit->click();
    } else {
      preview->btnClose->click();
    }
    // Rejected is 0, which is also the result of a dialog that was never finished, so the hidden
    // window is what proves that the click worked.
    EXPECT_EQ(preview->result(), QDialog::Rejected);
    EXPECT_FALSE(preview->isVisible());
  }
}

TEST_F(PreviewWindowTest, MaximisesRestoresAndMinimises) {
  const auto preview = Open(75.0f);
  preview->btnMaximize->click();
  EXPECT_TRUE(preview->isMaximized());
  preview->btnMaximize->click();
  EXPECT_FALSE(preview->isMaximized());
  preview->btnMinimize->click();
  EXPECT_TRUE(preview->isMinimized());
}

TEST_F(PreviewWindowTest, WritesTheLanguageKeysIntoAFileWithoutTheSection) {
  const std::string language = LanguageFile("terse.lang");
  {
    std::ofstream out(language);
    // The braces close the stream, so the text is on disk before the window reads the file.
    out << "[MainForm]\nlblGoResize=Go\n";
  }
  const auto preview = Open(50.0f, language);
  EXPECT_EQ(preview->Panels()[3]->Check()->text(), "Triangle filter");
  EXPECT_EQ(preview->btnClose->text(), "&Close");
  // The file is opened only after the window has been built, so it holds the keys the window
  // added.
  const IniFile ini(language);
  const std::pair<const char*, const char*> written[] = {
      {"Nearest", "Nearest filter"},   {"Bilinear", "Bilinear filter"}, {"Bicubic", "Bicubic filter"},
      {"TRiangle", "Triangle filter"}, {"Bell", "Bell filter"},         {"BSpline", "B-Spline filter"},
      {"Lanczos", "Lanczos3 filter"},  {"Mitchell", "Mitchell filter"}, {"Hermite", "Hermite filter"},
      {"CloseBtn", "&Close"}};
  for (const auto& [key, text] : written) EXPECT_EQ(ini.ReadString("PreviewForm", key, "missing"), text) << key;
  // Adding the section must leave the rest of the file as it was.
  EXPECT_EQ(ini.ReadString("MainForm", "lblGoResize", ""), "Go");
}

TEST_F(PreviewWindowTest, TakesItsTextsFromTheLanguageFile) {
  const std::string language = LanguageFile("italian.lang");
  // The bare name is enough here, while the test above passes the full path; the window has to
  // accept both.
  const auto preview = Open(50.0f, "italian.lang");
  const IniFile ini(language);
  EXPECT_EQ(preview->Panels()[3]->Check()->text().toStdString(), ini.ReadString("PreviewForm", "TRiangle", ""));
  EXPECT_NE(preview->btnClose->text(), "&Close");
}

TEST_F(PreviewWindowTest, AFileThatCannotBeReadOpensNothing) {
  { std::ofstream(file, std::ios::trunc) << "not a picture"; }
  // The constructor reads the picture and must throw itself, so that no window without a picture
  // can exist.
  EXPECT_ANY_THROW(TfrmPreview(file, nullptr, {}, 50.0f));
}

}  // namespace
}  // namespace vorn::test
