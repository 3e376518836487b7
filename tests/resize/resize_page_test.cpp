/*
 * Checks how the page turns typed sizes into a target in pixels. The tests choose a unit and lock
 * state, type into the boxes, trigger a commit, and compare the document's target with the texts
 * shown. A commit reads the shown text, so rounding can change the target; switching units just
 * shows the same target differently. The picture is 1000 x 750, which makes one percent 10 pixels
 * across and 7.5 down.
 */
#include <QLabel>

#include "resize_test_support.h"

namespace vorn::test {
namespace {

class ResizePageTest : public ResizeWindowTest {
 protected:
  void SetUp() override {
    ResizeWindowTest::SetUp();
    Open(Picture("photo.ppm", 1000, 750));
  }
};

// The user action that ends an entry. Boxes on the Sharp, Blur and Rotate pages are included,
// since leaving them commits the size as well.
enum class Trigger {
  LeaveWidth,
  LeaveHeight,
  ClickLock,
  KeyUpWidth,
  LeaveSharpPasses,
  KeyUpFactor,
  LeaveBlur,
  LeaveRotate
};

// The state before, the text typed, the action, and then the target and both texts expected. The
// texts can differ from those typed because they are worked out again from the whole-pixel target.
struct CommitCase {
  const char* name;
  MeasureUnit unit;
  bool lockedBefore;  // a click on the lock box toggles it before committing
  const char* width;
  const char* height;
  Trigger trigger;
  PixelSize target;
  const char* shownWidth;
  const char* shownHeight;
};

// Pixels are truncated, not rounded, so a product just short of a whole number loses one: 640 wide
// has an exact height of 480, but the locked case expects 479. At 300 dpi, 10.16 cm becomes 1199
// pixels and is shown as 10.15. Unlocked, leaving the width box commits both sizes, while leaving
// the height box commits the height alone.
TEST_F(ResizePageTest, EveryTriggerCommitsAsTheWorkedExamplesSay) {
  constexpr auto kPx = MeasureUnit::Pixels;
  constexpr auto kPct = MeasureUnit::Percent;
  constexpr auto kCm = MeasureUnit::Cm;
  // Larger results stop at this value: 1e9 percent of 1000 would be 1e10. The texts are then
  // worked back from it, so 2147483647 / 1000 * 100 shows as 214748365.
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  // clang-format off
  const CommitCase cases[] = {
      {"pixels locked", kPx, true, "640", "1", Trigger::LeaveWidth, {640, 479}, "640", "479"},
      {"percent locked", kPct, true, "70", "1", Trigger::LeaveWidth, {700, 524}, "70", "70"},
      {"percent unlocked", kPct, false, "70", "70", Trigger::LeaveWidth, {700, 525}, "70", "70"},
      {"click unlocks and commits both", kPct, true, "70", "70", Trigger::ClickLock, {700, 525}, "70", "70"},
      {"click locks and commits", kPx, false, "500", "9", Trigger::ClickLock, {500, 375}, "500", "375"},
      {"cm at 300 dpi", kCm, false, "10.16", "10.16", Trigger::LeaveWidth, {1199, 1199}, "10.15", "10.15"},
      {"typing locked keeps the width text", kCm, true, "1", "0", Trigger::KeyUpWidth, {118, 88}, "1", "0.75"},
      {"key release unlocked does nothing", kPx, false, "10", "10", Trigger::KeyUpWidth, {1000, 750}, "10", "10"},
      {"height alone", kPct, false, "10", "50", Trigger::LeaveHeight, {1000, 375}, "10", "50"},
      {"Sharp page box commits", kPx, false, "300", "200", Trigger::LeaveSharpPasses, {300, 200}, "300", "200"},
      {"Factor key release locked", kPx, true, "300", "1", Trigger::KeyUpFactor, {300, 225}, "300", "225"},
      {"Blur page box commits", kPx, false, "30", "20", Trigger::LeaveBlur, {30, 20}, "30", "20"},
      {"Rotate page box commits", kPx, false, "31", "21", Trigger::LeaveRotate, {31, 21}, "31", "21"},
      {"width 0 locked clears the height only", kPx, true, "0", "5", Trigger::LeaveWidth, {1000, 750}, "0", "0"},
      {"not a number reads as 0", kPx, false, "", "-", Trigger::LeaveWidth, {0, 0}, "0", "0"},
      {"1e9 % saturates", kPct, false, "1000000000", "1000000000", Trigger::LeaveWidth, {kMax, kMax},
       "214748365", "286331153"},
      {"negative cm", kCm, false, "-5", "-10", Trigger::LeaveWidth, {-590, -1181}, "-5.00", "-10.00"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The cases share one page, so the target is reset first. Lock and unit come before typing,
    // because changing the unit rewrites the boxes.
    Document().ResetTargetSize();
    SetLock(c.lockedBefore);
    SetUnit(c.unit);
    Type(Pages().seWidth, c.width);
    Type(Pages().seHeight, c.height);
    switch (c.trigger) {
      case Trigger::LeaveWidth: LeaveBox(Pages().seWidth); break;
      case Trigger::LeaveHeight: LeaveBox(Pages().seHeight); break;
      case Trigger::ClickLock: Pages().cbAspectRatio->click(); break;
      case Trigger::KeyUpWidth: KeyUp(Pages().seWidth); break;
      case Trigger::LeaveSharpPasses: LeaveBox(Pages().sePasses); break;
      case Trigger::KeyUpFactor: KeyUp(Pages().seFactor); break;
      case Trigger::LeaveBlur: LeaveBox(Pages().sePassesBlur); break;
      case Trigger::LeaveRotate: LeaveBox(Pages().seRotateValue); break;
    }
    EXPECT_EQ(Target(), c.target) << c.name << ": have " << Target().width << "x" << Target().height;
    EXPECT_EQ(Text(Pages().seWidth), c.shownWidth) << c.name;
    EXPECT_EQ(Text(Pages().seHeight), c.shownHeight) << c.name;
  }
  EXPECT_TRUE(errors.empty());
}

// Committing an untouched box still reads its rounded text. 1200 pixels show as 10.16 cm and come
// back as 1199; 333 pixels show as 33 percent and come back as 330.
TEST_F(ResizePageTest, ShownValuesRecommitAsShown) {
  SetLock(false);
  Document().SetTargetSize(1200, 900);
  SetUnit(MeasureUnit::Cm);
  EXPECT_EQ(Text(Pages().seWidth), "10.16");
  LeaveBox(Pages().seWidth);
  EXPECT_EQ(Target(), (PixelSize{1199, 899}));

  Document().SetTargetSize(333, 750);
  SetUnit(MeasureUnit::Percent);
  EXPECT_EQ(Text(Pages().seWidth), "33");
  LeaveBox(Pages().sePassesBlur);
  EXPECT_EQ(Target(), (PixelSize{330, 750}));
}

TEST_F(ResizePageTest, SwitchingUnitsNeverChangesTheTarget) {
  Document().SetTargetSize(640, 479);
  // Each text comes from the 640-pixel target, not from the text before it, so rounding does not
  // build up: 640 / 300 is 2.13 inches, times 2.54 is 5.42 cm.
  const std::vector<std::pair<MeasureUnit, const char*>> shown = {{MeasureUnit::Cm, "5.42"},
                                                                  {MeasureUnit::Inches, "2.13"},
                                                                  {MeasureUnit::Percent, "64"},
                                                                  {MeasureUnit::Pixels, "640"}};
  for (const auto& [unit, width] : shown) {
    SetUnit(unit);
    EXPECT_EQ(Text(Pages().seWidth), width);
    EXPECT_EQ(Pages().lblUnitW->text(), Pages().cbMeasure->currentText());
    EXPECT_EQ(Target(), (PixelSize{640, 479}));
  }
  // This label follows the picture, not the target.
  EXPECT_EQ(Pages().lblActualSize->text(), "1000x750");
}

TEST_F(ResizePageTest, OpeningAPictureShowsItsSizeAtOnce) {
  SetUnit(MeasureUnit::Pixels);
  prompts.fileToOpen = Picture("small.ppm", 64, 48);
  window->OpenWithDialog();
  EXPECT_EQ(Pages().lblActualSize->text(), "64x48");
  EXPECT_EQ(Text(Pages().seWidth), "64");
  EXPECT_EQ(Text(Pages().seHeight), "48");
}

TEST_F(ResizePageTest, ZeroResolutionConvertsAt300Dpi) {
  // Inches are pixels divided by the resolution, so 0 needs a replacement: 600 / 300 gives 2.00.
  Document().View().SetDpi(0, 0);
  Document().SetTargetSize(600, 300);
  SetUnit(MeasureUnit::Inches);
  EXPECT_EQ(Text(Pages().seWidth), "2.00");
  EXPECT_EQ(Text(Pages().seHeight), "1.00");
}

TEST_F(ResizePageTest, TheLockGreysTheHeightTextButKeepsItsArrows) {
  QDoubleSpinBox* height = Pages().seHeight;
  // The second true shows that the lock can be applied again after a release.
  for (const bool locked : {true, false, true}) {
    parts.page->ApplyHeightLock(locked);
    // Just the inner line edit becomes read-only; making the whole spin box read-only would stop
    // its arrows too.
    EXPECT_EQ(height->findChild<QLineEdit*>()->isReadOnly(), locked);
    EXPECT_FALSE(height->isReadOnly()) << "the arrows stay active";
    const QColor base = height->palette().color(QPalette::Base);
    EXPECT_EQ(base == QColor(192, 192, 192), locked);
  }
}

TEST_F(ResizePageTest, ApplyingALanguageResetsFilterAndUnit) {
  // Filter and unit are moved off their defaults first, so that the reset can be seen. Afterwards
  // the width reads 100 with no decimals, which is percent of the full picture.
  Pages().cbResizeMethod->setCurrentIndex(2);
  SetUnit(MeasureUnit::Cm);
  window->ApplyLanguage("italian.lang");
  EXPECT_EQ(Pages().cbResizeMethod->currentIndex(), 5);
  EXPECT_EQ(Pages().cbMeasure->currentIndex(), 1);
  EXPECT_EQ(Pages().lblUnitW->text(), Pages().cbMeasure->currentText());
  EXPECT_EQ(Text(Pages().seWidth), "100");
  EXPECT_EQ(Pages().seWidth->decimals(), 0);
}

TEST_F(ResizePageTest, EmptyPictureShowsZeroPercentAndCommitsNothing) {
  // With a width of 0 a percentage has no base to divide by. The box shows 0, and committing 50
  // percent leaves the 10 x 10 target alone.
  Document().View().Bitmap().Allocate(0, 0, ieRGB24);
  Document().SetTargetSize(10, 10);
  SetUnit(MeasureUnit::Percent);
  EXPECT_EQ(Text(Pages().seWidth), "0");
  Type(Pages().seWidth, "50");
  LeaveBox(Pages().seWidth);
  EXPECT_EQ(Target(), (PixelSize{10, 10}));
}

}  // namespace
}  // namespace vorn::test
