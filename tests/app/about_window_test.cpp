// The About window in its two modes, opened from the Help menu.
#include "app/about_window.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/about_picture.h"
#include "app/placeholder_picture.h"
#include "app/program_lifecycle.h"
#include "shell/gui_test_support.h"

namespace vorn {
namespace {

class AboutTest : public test::MainWindowTest {};

TEST_F(AboutTest, HelpMenuOpensAboutBoxesThatCloseWithContinue) {
  ProgramLifecycle lifecycle(*window);
  // The second round shows that the box can be opened again after it has been closed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    bool seen = false;
    // Queued before the menu action because trigger does not return while the modal box is open.
    // The callback runs inside the box's event loop, and its click on the button lets trigger
    // return.
    QTimer::singleShot(0, [&seen] {
      auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
      ASSERT_NE(about, nullptr);
      seen = true;
      EXPECT_EQ(about->lblVersion->text(), "Ver. 5.0.160805.2145");
      EXPECT_TRUE(about->btnclose->isVisible());
      EXPECT_EQ(about->btnclose->text(), "&Continue");
      EXPECT_FALSE(about->labInfo->isVisible());
      EXPECT_EQ(about->size(), kAboutPictureSize);
      EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
      about->btnclose->click();
    });
    window->Menus().About1->trigger();
    // A failed ASSERT leaves only the lambda, so this flag confirms that the callback ran and
    // found the box.
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(AboutTest, SplashModeShowsProgressAndItsTimerClosesIt) {
  auto* splash = new TfrmAbout(window.get(), AboutMode::Splash);
  // Becomes null when the splash is destroyed, so the final wait detects deletion and not merely a
  // hidden window.
  QPointer<TfrmAbout> watched(splash);
  splash->show();
  EXPECT_TRUE(splash->labInfo->isVisible());
  EXPECT_FALSE(splash->btnclose->isVisible());
  EXPECT_EQ(splash->labInfo->text(), "");
  splash->ShowInfo("Skin: load About1");
  EXPECT_EQ(splash->labInfo->text(), "Skin: load About1");
  // Showing the splash and writing text to it must not start the countdown; SplashStep does that.
  EXPECT_FALSE(splash->Timer->isActive());
  splash->SplashStep();
  EXPECT_EQ(splash->labInfo->text(), "Reordering");
  EXPECT_TRUE(splash->Timer->isActive());
  // Keeps processing events for up to five seconds, so the timer can fire and the deletion can
  // take place.
  QTRY_VERIFY_WITH_TIMEOUT(watched == nullptr, 5000);
}

TEST(PicturesTest, DrawnPicturesHaveTheirSizesAndAreNotBlank) {
  test::Application();  // text needs the fonts of a running application
  const QImage placeholder = DrawPlaceholderPicture();
  EXPECT_EQ(placeholder.size(), QSize(300, 300));
  // Compares points near the top and bottom of the 300-pixel height; a picture of one flat colour
  // would fail.
  EXPECT_NE(placeholder.pixelColor(10, 10), placeholder.pixelColor(10, 290)) << "sky above, hills below";
  QImage about(kAboutPictureSize, QImage::Format_RGB32);
  QPainter painter(&about);
  PaintAboutPicture(painter);
  // Finishes the drawing before the pixels are read back.
  painter.end();
  EXPECT_NE(about.pixelColor(5, 5), about.pixelColor(5, 200));
}

}  // namespace
}  // namespace vorn
