/*
 * Shows the save parameters as tabbed pages of widgets and reads them back. The constructor copies
 * the parameters into original_, and each Build method fills one page from that copy and keeps its
 * widgets in members. Params starts from original_ and overwrites the fields that have a widget,
 * so the others pass through unchanged. Combo boxes carry enum values by position, which ties the
 * order of their items to the enums.
 */
#include "shell/gui/format_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace vorn {

namespace {

constexpr int kLargestDpi = 65535;

// The range must be set before the value, because a spin box clamps to its current range: with the
// default 0 to 99, a value of 100 would become 99. A parameter outside the range is clamped as
// well, and Params then returns the clamped number.
QSpinBox* NumberBox(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

QCheckBox* Tick(QWidget* parent, const char* name, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// The items go in first, since an index can only be selected once its item exists.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items, int selected) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->addItems(items);
  list->setCurrentIndex(selected);
  return list;
}

// A lossless switch greys out the settings it makes pointless.
void DisableWhenTicked(QCheckBox* lossless, const std::vector<QWidget*>& lossySettings) {
  // Captured by value, because the lambda runs long after this function has returned and its
  // argument is gone.
  const auto update = [lossless, lossySettings] {
    for (QWidget* setting : lossySettings) setting->setEnabled(!lossless->isChecked());
  };
  // The check box is also the context object, so the connection ends with it.
  QObject::connect(lossless, &QCheckBox::toggled, lossless, update);
  // `toggled` reports changes only, so the starting state has to be applied by hand.
  update();
}

// The reverse of ToIndex: the position is cast with no lookup, so a list's items must stand in the
// order of the enum's values.
template <typename Enum>
Enum FromIndex(const QComboBox* list) {
  return static_cast<Enum>(list->currentIndex());
}

// The result is used as a list position, so the enum's values must count up from 0 in step with
// the items.
template <typename Enum>
int ToIndex(Enum value) {
  return static_cast<int>(value);
}

}  // namespace

FormatOptionsDialog::FormatOptionsDialog(QWidget* parent, const TIOParamsVals& params, const std::string& extension)
    : QDialog(parent), original_(params) {
  setObjectName("FormatOptionsDialog");
  setWindowTitle("Format options");
  pages_ = new QTabWidget(this);
  // The Build methods return pages without a parent; addTab gives them to the tab widget, which
  // then owns them. ShowPageFor finds pages by these titles, so a renamed title must be changed
  // there too.
  pages_->addTab(BuildJpegPage(), "JPEG");
  pages_->addTab(BuildBmpPage(), "BMP");
  pages_->addTab(BuildPngPage(), "PNG");
  pages_->addTab(BuildTiffPage(), "TIFF");
  pages_->addTab(BuildWebpPage(), "WebP");
  pages_->addTab(BuildAvifPage(), "AVIF");
  pages_->addTab(BuildJxlPage(), "JPEG XL");
  pages_->addTab(BuildResolutionPage(), "Resolution");
  // Every tab in sight: the dialog grows to the tab row instead of
  // scrolling it, where "Resolution" would hide behind the arrows.
  pages_->setUsesScrollButtons(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(pages_);
  column->addWidget(buttons);
  // Runs last because it searches the tabs added above.
  ShowPageFor(extension);
}

QWidget* FormatOptionsDialog::BuildJpegPage() {
  auto* page = new QWidget;
  jpegQuality_ = NumberBox(page, "seJpegQuality", 1, 100, original_.JPEG_Quality);
  // The items stand for the values 0, 1 and 2 of IOJPEGDCTMethod.
  jpegDct_ = Choice(page, "cbJpegDct", {"Integer, accurate", "Integer, fast", "Floating point"},
                    ToIndex(original_.JPEG_DCTMethod));
  jpegOptimal_ = Tick(page, "cbJpegOptimal", "Optimised Huffman tables", original_.JPEG_OptimalHuffman);
  jpegSmooth_ = NumberBox(page, "seJpegSmooth", 0, 100, original_.JPEG_Smooth);
  jpegProgressive_ = Tick(page, "cbJpegProgressive", "Progressive", original_.JPEG_Progressive);
  auto* form = new QFormLayout(page);
  form->addRow("Quality (1-100):", jpegQuality_);
  form->addRow("DCT method:", jpegDct_);
  form->addRow("Smoothing (0-100):", jpegSmooth_);
  form->addRow(jpegOptimal_);
  form->addRow(jpegProgressive_);
  return page;
}

QWidget* FormatOptionsDialog::BuildBmpPage() {
  auto* page = new QWidget;
  // The descriptions are display text only; Params stores the position, so rewording an item is
  // harmless but moving one changes the header that is chosen.
  bmpVersion_ = Choice(page, "cbBmpVersion",
                       {"Windows 3 (40-byte header)", "OS/2 1.x (12-byte header)", "OS/2 2.x (64-byte header)"},
                       ToIndex(original_.BMP_Version));
  bmpRle_ = Tick(page, "cbBmpRle", "Run-length compression (4 and 8 bits)", original_.BMP_Compression);
  auto* form = new QFormLayout(page);
  form->addRow("Header:", bmpVersion_);
  form->addRow(bmpRle_);
  return page;
}

QWidget* FormatOptionsDialog::BuildPngPage() {
  auto* page = new QWidget;
  pngInterlaced_ = Tick(page, "cbPngInterlaced", "Interlaced", original_.PNG_Interlaced);
  // Position is the value here too: "None" is 0 and "All" is 5.
  pngFilter_ =
      Choice(page, "cbPngFilter", {"None", "Sub", "Up", "Average", "Paeth", "All"}, ToIndex(original_.PNG_Filter));
  pngCompression_ = NumberBox(page, "sePngCompression", 0, 9, original_.PNG_Compression);
  auto* form = new QFormLayout(page);
  form->addRow("Row filter:", pngFilter_);
  form->addRow("Compression (0-9):", pngCompression_);
  form->addRow(pngInterlaced_);
  return page;
}

QWidget* FormatOptionsDialog::BuildTiffPage() {
  auto* page = new QWidget;
  // Ten items for the values 0 to 9, so "LZW" is 5 and "Deflate (ZIP)" is 9. An item inserted in
  // the middle would shift the meaning of all those after it.
  tiffCompression_ = Choice(page, "cbTiffCompression",
                            {"None", "CCITT 1D", "Fax group 3 1D", "Fax group 3 2D", "Fax group 4", "LZW", "Old JPEG",
                             "JPEG", "PackBits", "Deflate (ZIP)"},
                            ToIndex(original_.TIFF_Compression));
  auto* form = new QFormLayout(page);
  form->addRow("Compression:", tiffCompression_);
  return page;
}

QWidget* FormatOptionsDialog::BuildWebpPage() {
  auto* page = new QWidget;
  webpQuality_ = NumberBox(page, "seWebpQuality", 0, 100, original_.WEBP_Quality);
  webpLossless_ = Tick(page, "cbWebpLossless", "Lossless (every pixel kept)", original_.WEBP_Lossless);
  auto* form = new QFormLayout(page);
  form->addRow("Quality (0-100):", webpQuality_);
  form->addRow(webpLossless_);
  // Needs both widgets to exist. A greyed-out quality keeps its number, and Params still returns
  // it beside the lossless flag.
  DisableWhenTicked(webpLossless_, {webpQuality_});
  return page;
}

QWidget* FormatOptionsDialog::BuildAvifPage() {
  auto* page = new QWidget;
  avifQuality_ = NumberBox(page, "seAvifQuality", 0, 100, original_.AVIF_Quality);
  avifSpeed_ = NumberBox(page, "seAvifSpeed", 0, 10, original_.AVIF_Speed);
  avifLossless_ = Tick(page, "cbAvifLossless", "Lossless (every pixel kept)", original_.AVIF_Lossless);
  auto* form = new QFormLayout(page);
  form->addRow("Quality (0-100):", avifQuality_);
  form->addRow("Speed (0 smallest - 10 fastest):", avifSpeed_);
  form->addRow(avifLossless_);
  // Speed is left out of the list, so it can be set for lossless files as well.
  DisableWhenTicked(avifLossless_, {avifQuality_});
  return page;
}

QWidget* FormatOptionsDialog::BuildJxlPage() {
  auto* page = new QWidget;
  jxlDistance_ = new QDoubleSpinBox(page);
  jxlDistance_->setObjectName("seJxlDistance");
  // The minimum of 0.01 keeps the box from giving 0, which is the value that stands for lossless.
  jxlDistance_->setRange(0.01, 25.0);
  jxlDistance_->setDecimals(2);
  jxlDistance_->setSingleStep(0.1);
  // A lossless setting shows the usual distance, ready for unticking.
  jxlDistance_->setValue(original_.JXL_Distance > 0 ? original_.JXL_Distance : 1.0);
  // There is no separate lossless field for this format; the distance carries it. A distance of 0
  // ticks the box and shows 1.0 greyed out, while 2.5 leaves it unticked and shows 2.5.
  jxlLossless_ = Tick(page, "cbJxlLossless", "Lossless (every pixel kept)", original_.JXL_Distance <= 0);
  auto* form = new QFormLayout(page);
  form->addRow("Distance (1 = visually lossless):", jxlDistance_);
  form->addRow(jxlLossless_);
  DisableWhenTicked(jxlLossless_, {jxlDistance_});
  return page;
}

QWidget* FormatOptionsDialog::BuildResolutionPage() {
  auto* page = new QWidget;
  // A resolution of 0 or less is shown as 1, and Params then returns 1 in its place.
  dpiX_ = NumberBox(page, "seDpiX", 1, kLargestDpi, std::max(1, original_.DpiX));
  dpiY_ = NumberBox(page, "seDpiY", 1, kLargestDpi, std::max(1, original_.DpiY));
  auto* form = new QFormLayout(page);
  form->addRow("Horizontal (dots per inch):", dpiX_);
  form->addRow("Vertical (dots per inch):", dpiY_);
  return page;
}

// Compares exactly, so the extension must be in lower case and without its dot. An extension with
// no match, such as "gif" or an empty one, opens the JPEG page.
void FormatOptionsDialog::ShowPageFor(const std::string& extension) {
  QString page = "JPEG";
  if (extension == "bmp" || extension == "dib" || extension == "rle") page = "BMP";
  if (extension == "png") page = "PNG";
  if (extension == "tif" || extension == "tiff") page = "TIFF";
  if (extension == "webp") page = "WebP";
  if (extension == "avif") page = "AVIF";
  if (extension == "jxl") page = "JPEG XL";
  for (int i = 0; i < pages_->count(); ++i) {
    // Matching by title instead of by number lets the tabs be reordered without a change here.
    if (pages_->tabText(i) == page) pages_->setCurrentIndex(i);
  }
}

TIOParamsVals FormatOptionsDialog::Params() const {
  // Starting from the original keeps the parameters that no page shows. A new widget needs a line
  // below, or its setting is lost.
  TIOParamsVals params = original_;
  params.JPEG_Quality = jpegQuality_->value();
  params.JPEG_DCTMethod = FromIndex<IOJPEGDCTMethod>(jpegDct_);
  params.JPEG_OptimalHuffman = jpegOptimal_->isChecked();
  params.JPEG_Smooth = jpegSmooth_->value();
  params.JPEG_Progressive = jpegProgressive_->isChecked();
  params.BMP_Version = FromIndex<IOBMPVersion>(bmpVersion_);
  params.BMP_Compression = bmpRle_->isChecked();
  params.PNG_Interlaced = pngInterlaced_->isChecked();
  params.PNG_Filter = FromIndex<IOPNGFilter>(pngFilter_);
  params.PNG_Compression = pngCompression_->value();
  params.TIFF_Compression = FromIndex<IOTIFFCompression>(tiffCompression_);
  params.WEBP_Quality = webpQuality_->value();
  params.WEBP_Lossless = webpLossless_->isChecked();
  params.AVIF_Quality = avifQuality_->value();
  params.AVIF_Speed = avifSpeed_->value();
  params.AVIF_Lossless = avifLossless_->isChecked();
  // The tick wins over the number in the greyed-out box: ticked gives 0.0, unticked gives the
  // distance shown. This mirrors how BuildJxlPage reads the parameter.
  params.JXL_Distance = jxlLossless_->isChecked() ? 0.0 : jxlDistance_->value();
  params.DpiX = dpiX_->value();
  params.DpiY = dpiY_->value();
  return params;
}

}  // namespace vorn
