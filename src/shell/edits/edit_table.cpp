/*
 * Builds the list of edit commands, binding links and menu items to functions that prepare an
 * edit. Work happens in two stages: prepare reads the page's values when the command starts, and
 * the operation it returns later applies them to a TImageProc. Plain, Rotation and the local
 * colour helper build the common shapes; sharpen and soften are written out because they also ask
 * for the closing message.
 */
#include "shell/edits/edit_table.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include "operations/image_proc.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"

namespace vorn {

namespace {

// The main window's view background, which fills the corners of a turn.
constexpr RgbTriple kWhite{255, 255, 255};

// The trailing false is workDone, so edits built here end without a message box.
PreparedEdit Plain(std::string before, std::function<void(TImageProc&)> operation, std::string after) {
  return {std::move(before), std::move(operation), std::move(after), false};
}

// The outer lambda is the prepare step and the inner one the operation; both hold the angle by
// value.
std::function<PreparedEdit()> Rotation(double angle) {
  return [angle] {
    return Plain(
        {}, [angle](TImageProc& proc) { proc.Rotate(angle, kWhite); }, "End rotate");
  };
}

}  // namespace

std::vector<EditCommand> BuildEditCommands(TtesulTechVornSpline& window) {
  // Some prepare lambdas keep a reference to these pages after this function returns, so the pages
  // must live as long as the commands.
  const MainPages& p = window.Pages();
  const MainMenus& m = window.Menus();
  std::vector<EditCommand> commands;
  const auto add = [&commands](const char* name, std::initializer_list<QObject*> triggers,
                               std::function<PreparedEdit()> prepare) {
    commands.push_back({name, triggers, std::move(prepare)});
  };
  // Takes a parameterless TImageProc method. The texts are captured by value and copied on each
  // call, so the same command can run again and again.
  const auto colour = [](std::string before, void (TImageProc::*operation)(), std::string after) {
    return [=] {
      return Plain(
          before, [operation](TImageProc& proc) { (proc.*operation)(); }, after);
    };
  };
  add("Black and white", {p.lblBlackAndWhite, m.blackAndWhiteSubEffects},
      colour("BlackWhite start", &TImageProc::ConvertToGray, "BlackWhite end"));
  add("Negative", {p.lblNegative}, colour({}, &TImageProc::Negative, {}));
  add("Auto equalize", {p.lblAutoEqualize},
      colour("Autoequalize start", &TImageProc::HistAutoEqualize, "Autoequalize end"));
  add("Auto white balance", {p.lblAutoBalance},
      colour("WhiteBalance_AutoWhite start", &TImageProc::WhiteBalance_AutoWhite, "WhiteBalance_AutoWhite"));
  add("Auto gain", {p.lblAdjustGain},
      colour("AdjustGainOffset start", &TImageProc::AdjustGainOffset, "AdjustGainOffset"));
  add("Sharpen", {p.lblMakeImageSharpen}, [&p] {
    // Copying the values into locals keeps the operation, which runs on the worker, away from the
    // widgets.
    const int factor = p.seFactor->value();
    const int passes = p.sePasses->value();
    return PreparedEdit{"Sharpen: factor=" + std::to_string(factor) + " and passes=" + std::to_string(passes),
                        [factor, passes](TImageProc& proc) { proc.Sharpen(factor, passes); }, "End sharpen", true};
  });
  add("Soften", {p.lblMakeImageSoften}, [&p] {
    const int passes = p.sePassesBlur->value();
    return PreparedEdit{"Blur with passes :" + std::to_string(passes),
                        [passes](TImageProc& proc) { proc.Blur(passes); }, "Blur end", true};
  });
  add("Horizontal mirror", {m.horizontalSubMirror}, [] {
    return Plain(
        "Horizontal Mirror....", [](TImageProc& proc) { proc.Flip(fdHorizontal); }, "Horizontal Mirror:ok");
  });
  add("Vertical mirror", {m.verticalSubMirror}, [] {
    return Plain(
        "Vertical mirror....", [](TImageProc& proc) { proc.Flip(fdVertical); }, "Vertical Mirror:ok");
  });
  // Positive angles turn counterclockwise, so the clockwise quarter turn is -90.
  add("Rotate 90 clockwise", {p.lblRotate90clock, m.rotate90subRotate}, Rotation(-90));
  add("Rotate 90 counterclockwise", {p.lblRotate90Counter, m.rotateCW90SubRotate}, Rotation(90));
  add("Rotate 180", {p.lblRotate180, m.rotate180subRotate}, Rotation(180));
  // Rotation is built and called at once inside the lambda, so the angle is read at each start and
  // not while the table is built. Its sign follows the fixed turns above.
  add("Rotate custom", {p.lblRotateCustom}, [&p] { return Rotation(p.seRotateValue->value())(); });
  return commands;
}

}  // namespace vorn
