// The command pages of the main window's left column, in the page control
// `pcOptions` whose tabs are hidden: Main, Resize, Options, Sharp, Blur and
// Rotate, at the indices ShowPage takes (index 1 is an empty, unused page).
//
// BuildMainPages creates every page and control with the component names
// the language files key on and their built-in English texts; what the
// commands do is wired by the main window and the resize and edit code.
// The widgets belong to the page control; user-interface thread only.
#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace vorn {

class LinkLabel;

enum TPageIndex : int {
  kPageMain = 0,
  kPageUnused = 1,
  kPageResize = 2,
  kPageOptions,
  kPageSharp,
  kPageBlur,
  kPageRotate
};

struct MainPages {
  QStackedWidget* pcOptions = nullptr;
  QWidget* tsMain = nullptr;
  QWidget* tsResize = nullptr;
  QWidget* tsOptions = nullptr;
  QWidget* tsSharp = nullptr;
  QWidget* tsBlur = nullptr;
  QWidget* tsRotate = nullptr;
  QLabel* lblTitolo = nullptr;

  // Main
  LinkLabel* lblOpenAnImage = nullptr;
  LinkLabel* lblSave = nullptr;
  LinkLabel* lblsaveAs = nullptr;
  LinkLabel* lblResize = nullptr;
  LinkLabel* lblAspectAdvanced = nullptr;

  // Resize
  LinkLabel* lblBackToHome = nullptr;
  QLabel* labActualSize = nullptr;
  QLabel* lblActualSize = nullptr;
  QLabel* labWichMeasure = nullptr;
  QComboBox* cbMeasure = nullptr;
  QLabel* labWriteTheNewImageSize = nullptr;
  QLabel* labWidth = nullptr;
  QDoubleSpinBox* seWidth = nullptr;
  QLabel* lblUnitW = nullptr;
  QLabel* labHeight = nullptr;
  QDoubleSpinBox* seHeight = nullptr;
  QLabel* lblUnitH = nullptr;
  QCheckBox* cbAspectRatio = nullptr;
  QLabel* labResizeMethod = nullptr;
  QComboBox* cbResizeMethod = nullptr;
  LinkLabel* lblGoResize = nullptr;
  LinkLabel* lblViewPreview = nullptr;

  // Options
  LinkLabel* lblBackToHome2 = nullptr;
  LinkLabel* lblBlackAndWhite = nullptr;
  LinkLabel* lblEmboss = nullptr;
  LinkLabel* lblNegative = nullptr;
  LinkLabel* lblAutoEqualize = nullptr;
  LinkLabel* lblAutoBalance = nullptr;
  LinkLabel* lblAdjustGain = nullptr;
  LinkLabel* lblSharp = nullptr;
  LinkLabel* lblBlur = nullptr;
  LinkLabel* lblRotate = nullptr;

  // Sharp
  LinkLabel* lblBackToHome4 = nullptr;
  QLabel* labPasses = nullptr;
  QSpinBox* sePasses = nullptr;
  QLabel* labFactor = nullptr;
  QSpinBox* seFactor = nullptr;
  LinkLabel* lblMakeImageSharpen = nullptr;

  // Blur
  LinkLabel* lblBackToHome6 = nullptr;
  QLabel* labPassesBlur = nullptr;
  QSpinBox* sePassesBlur = nullptr;
  LinkLabel* lblMakeImageSoften = nullptr;

  // Rotate
  LinkLabel* lblBacktoHome5 = nullptr;
  LinkLabel* lblRotate90clock = nullptr;
  LinkLabel* lblRotate90Counter = nullptr;
  LinkLabel* lblRotate180 = nullptr;
  QLabel* labCustomRotate = nullptr;
  QDoubleSpinBox* seRotateValue = nullptr;
  QLabel* labGrade = nullptr;
  LinkLabel* lblRotateCustom = nullptr;

  // Every "Back to home" link, one per page that has one.
  std::array<LinkLabel*, 5> BackToHomeLinks() const {
    return {lblBackToHome, lblBackToHome2, lblBackToHome4, lblBackToHome6, lblBacktoHome5};
  }
};

MainPages BuildMainPages(QWidget* parent);

}  // namespace vorn
