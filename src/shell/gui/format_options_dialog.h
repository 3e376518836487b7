// FormatOptionsDialog: the Advanced options of the save dialog: JPEG
// quality and coding, BMP header and run-length compression, PNG options,
// TIFF compression, WebP, AVIF and JPEG XL quality, and the resolution
// written into the file.
//
// Works on its own copy of the parameters; Params() gives the copy with the
// dialog's settings, and the caller keeps it only when the dialog was
// accepted. Opens on the page of `extension` ("jpg", "bmp", ...). Modal;
// user-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "operations/io/io_params.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;

namespace vorn {

class FormatOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  FormatOptionsDialog(QWidget* parent, const TIOParamsVals& params, const std::string& extension);

  TIOParamsVals Params() const;
  QTabWidget* Pages() const { return pages_; }

 private:
  QWidget* BuildJpegPage();
  QWidget* BuildBmpPage();
  QWidget* BuildPngPage();
  QWidget* BuildTiffPage();
  QWidget* BuildWebpPage();
  QWidget* BuildAvifPage();
  QWidget* BuildJxlPage();
  QWidget* BuildResolutionPage();
  void ShowPageFor(const std::string& extension);

  TIOParamsVals original_;
  QTabWidget* pages_;
  QSpinBox* jpegQuality_;
  QComboBox* jpegDct_;
  QCheckBox* jpegOptimal_;
  QSpinBox* jpegSmooth_;
  QCheckBox* jpegProgressive_;
  QComboBox* bmpVersion_;
  QCheckBox* bmpRle_;
  QCheckBox* pngInterlaced_;
  QComboBox* pngFilter_;
  QSpinBox* pngCompression_;
  QComboBox* tiffCompression_;
  QSpinBox* webpQuality_;
  QCheckBox* webpLossless_;
  QSpinBox* avifQuality_;
  QSpinBox* avifSpeed_;
  QCheckBox* avifLossless_;
  QDoubleSpinBox* jxlDistance_;
  QCheckBox* jxlLossless_;
  QSpinBox* dpiX_;
  QSpinBox* dpiY_;
};

}  // namespace vorn
