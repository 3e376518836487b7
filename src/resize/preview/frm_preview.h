// TfrmPreview: the filter preview window. Nine panels, one per filter of
// the Resize page's list, show the same part of the picture scaled by the
// zoom through their filters; dragging one view pans every visible view to
// the same origin, and a panel's check box hides and disables its view.
//
// Frameless and white, 545 x 679 at the least, centred on the screen: a
// caption strip with the title line and minimise, maximise and close
// buttons (dragging the strip moves the window), the 3 x 3 panels, the
// Close button and a size grip. Unlike the fixed window it descends from,
// it may be resized, and the panels grow with it so that more of the
// picture can be compared.
//
// Creation reads the preview file once into one copy that the nine views
// share (PreviewPixels renders their pixels off the user-interface
// thread), then applies the texts of section "PreviewForm" of the language
// file, when one is named. A file that cannot be read throws before the
// window exists, with the reader's reason. Modal; both close buttons end it
// with "cancel". User-interface thread only.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorn {

class PictureWidget;
class PreviewPanel;
class PreviewPixels;
class TImageView;
class WindowDragger;

class TfrmPreview : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 545;
  static constexpr int kHeight = 679;
  static constexpr int kCaptionHeight = 33;
  static inline const char* const kTitle = "Vorn Image Resizer 2005..... resize preview";
  static inline const char* const kLanguageSection = "PreviewForm";

  TfrmPreview(const std::string& previewFileName, QWidget* owner, const std::string& languageFileName, float zoom);
  ~TfrmPreview() override;

  // Nearest, Bilinear, Bicubic; Triangle, Bell, B-Spline; Lanczos3,
  // Mitchell, Hermite: left to right, top to bottom.
  const std::array<PreviewPanel*, 9>& Panels() const { return panels_; }
  PreviewPixels& Pixels() const { return *pixels_; }
  const std::string& LanguageFileName() const { return languageFileName_; }

  void pcNearestClick() { CheckBoxClick(0); }
  void pcBilinearClick() { CheckBoxClick(1); }
  void pcBicubicClick() { CheckBoxClick(2); }
  void pcTriangleClick() { CheckBoxClick(3); }
  void pcBellClick() { CheckBoxClick(4); }
  void pcBsplineClick() { CheckBoxClick(5); }
  void pcLanczosClick() { CheckBoxClick(6); }
  void pcMitchellClick() { CheckBoxClick(7); }
  void pcHermiteClick() { CheckBoxClick(8); }
  // Shared by the nine views: the others that are visible follow `sender`.
  void imgNearestViewChange(TImageView& sender);
  void btnCloseClick() { reject(); }
  void btnExitClick() { reject(); }
  void btnMaximizeClick();
  void btnMinimizeClick();
  void imgCaptionMouseDown(const QPoint& globalPosition);

  QLabel* lblTitle = nullptr;
  PictureWidget* imgCaption = nullptr;
  QToolButton* btnMinimize = nullptr;
  QToolButton* btnMaximize = nullptr;
  QToolButton* btnExit = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildCaption();
  void BuildPanels();
  void ApplyLanguage();
  void CheckBoxClick(int panel);
  void CentreOnScreen();

  std::string languageFileName_;
  std::unique_ptr<PreviewPixels> pixels_;
  std::array<PreviewPanel*, 9> panels_{};
  QWidget* gripWidget_ = nullptr;
  std::unique_ptr<WindowDragger> dragger_;
};

}  // namespace vorn
