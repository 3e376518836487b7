// "Click here to see the resize preview": the preview file's life, the
// zoom from the target width, and the failures that open nothing.
#include "resize/preview/preview_link.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <filesystem>

#include "preview_test_support.h"
#include "resize/preview/preview_file.h"
#include "resize_test_support.h"
#include "shell/gui/link_label.h"

namespace vorn::test {
namespace {

class PreviewLinkTest : public ResizeWindowTest {
 protected:
  void SetUp() override {
    ResizeWindowTest::SetUp();
    Open(Picture("photo.ppm", 60, 40, 0x8040c0));
    tempFolder = Folder("instance") + "/";
    std::filesystem::create_directories(tempFolder);
  }

  // Opens the preview from its link; `whileOpen` sees the window.
  void Click(const std::function<void(TfrmPreview&)>& whileOpen) {
    PreviewLinkSeams seams;
    seams.tempFolder = [this] { return tempFolder; };
    seams.drawNumber = [] { return 4711; };
    seams.showModal = [&](TfrmPreview& window) {
      ++opened;
      whileOpen(window);
    };
    parts.preview->SetSeams(seams);
    parts.preview->lblViewPreviewClick();
  }

  std::string tempFolder;
  int opened = 0;
};

TEST_F(PreviewLinkTest, ThePreviewFileExistsOnlyWhileTheWindowIsOpen) {
  const std::string expected = Document().History().Folder() + "A4711.bmp";
  Click([&](TfrmPreview& window) {
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_EQ(window.Pixels().PictureSize(), QSize(60, 40));
    EXPECT_EQ(window.LanguageFileName(), this->window->CurrentLanguageFile());
  });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(parts.preview->FileName(), expected);
  EXPECT_FALSE(std::filesystem::exists(expected));
}

TEST_F(PreviewLinkTest, TheFileGoesWhenTheWindowFails) {
  EXPECT_THROW(Click([](TfrmPreview&) { throw std::runtime_error("window failed"); }), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(parts.preview->FileName()));
}

// Without a history folder the file goes to the temp folder; where that
// cannot be written either, the error ends the command and nothing opens.
TEST_F(PreviewLinkTest, FallsBackToTheTempFolderAndFailsCleanly) {
  std::filesystem::remove_all(Document().History().Folder());
  Click([&](TfrmPreview&) { EXPECT_TRUE(std::filesystem::exists(tempFolder + "A4711.bmp")); });
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(std::filesystem::exists(tempFolder + "A4711.bmp"));

  tempFolder = Folder("missing") + "/nowhere/";
  EXPECT_ANY_THROW(Click([](TfrmPreview&) {}));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(std::filesystem::exists(tempFolder + "A4711.bmp"));
}

// With the lock off the height box is committed first, and the zoom
// still follows the width alone.
TEST_F(PreviewLinkTest, CommitsTheHeightBoxAndZoomsByTheWidthAlone) {
  SetUnit(MeasureUnit::Pixels);
  SetLock(false);
  Document().SetTargetSize(90, 40);
  Type(Pages().seHeight, "75");
  Click([](TfrmPreview& window) {
    for (PreviewPanel* panel : window.Panels()) EXPECT_FLOAT_EQ(panel->View()->Zoom(), 150.0);
  });
  EXPECT_EQ(Target(), (PixelSize{90, 75}));
}

TEST_F(PreviewLinkTest, TheLinkRunsThroughTheErrorDisplay) {
  std::filesystem::remove_all(Document().History().Folder());
  PreviewLinkSeams seams;
  seams.tempFolder = [this] { return Folder("missing") + "/nowhere/"; };
  seams.showModal = [this](TfrmPreview&) { ++opened; };
  parts.preview->SetSeams(seams);
  Pages().lblViewPreview->clicked();
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(errors.size(), 1u);
}

TEST(PreviewFile, NamesAndZooms) {
  EXPECT_EQ(PreviewFileName("/tmp/h/", 0), "/tmp/h/A0.bmp");
  EXPECT_EQ(PreviewFileName("/tmp/h/", 99999), "/tmp/h/A99999.bmp");
  EXPECT_EQ(PreviewFolder("", "/tmp/i/"), "/tmp/i/");
  EXPECT_EQ(PreviewFolder("/no/such/folder/", "/tmp/i/"), "/tmp/i/");

  struct ZoomCase {
    int target, current;
    float zoom;
  };
  const ZoomCase cases[] = {
      {300, 600, 50.0f}, {600, 600, 100.0f}, {1800, 600, 300.0f},         {0, 600, 100.0f},
      {-1, 600, 100.0f}, {-300, 600, 50.0f}, {1000, 3000, 100.0f / 3.0f}, {5, 0, 100.0f},
  };
  for (const ZoomCase& c : cases) EXPECT_EQ(PreviewZoom(c.target, c.current), c.zoom) << c.target << "/" << c.current;
}

}  // namespace
}  // namespace vorn::test
