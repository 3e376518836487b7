/*
 * Shows one picture through nine filters side by side and keeps the visible views at a common
 * origin. The constructor reads the file, builds the children, gives the panels their pixels, then
 * sets the texts and centres the window. From then on events drive it: check boxes show or hide
 * views, a panned view passes its origin on, resizeEvent places the children, and eventFilter
 * handles dragging by the strip and the grip. A panel's index in kPanels also serves panels_,
 * CheckBoxClick and the grid, so the order must stay the same in all of them.
 */
#include "resize/preview/frm_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <stdexcept>

#include "operations/io/image_io.h"
#include "resize/preview/preview_panel.h"
#include "resize/preview/preview_pixels.h"
#include "shell/gui/caption_button.h"
#include "shell/gui/control_texts.h"
#include "shell/gui/frameless_window.h"
#include "shell/gui/image_view.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/vorn_resource.h"
#include "shell/gui/window_art.h"
#include "shell/gui/window_dragger.h"

namespace vorn {

namespace {

// One row of the panel table. ApplyLanguage looks up `key`; the other members go to the
// PreviewPanel constructor.
struct PanelSpec {
  TResampleFilter filter;
  const char* check;
  const char* caption;
  const char* view;
  const char* key;  // in the language file, as the files have always spelt it
};

// The Resize page's filters in its list's order, three to a row.
constexpr std::array<PanelSpec, 9> kPanels = {{
    {rfNearest, "pcNearest", "Nearest filter", "imgNearest", "Nearest"},
    {rfBilinear, "pcBilinear", "Bilinear filter", "imgBiLinear", "Bilinear"},
    {rfBicubic, "pcBicubic", "Bicubic filter", "imgBicubic", "Bicubic"},
    {rfTriangle, "pcTriangle", "Triangle filter", "imgTriangle", "TRiangle"},
    {rfBell, "pcBell", "Bell filter", "imgBell", "Bell"},
    {rfBSpline, "pcBspline", "B-Spline filter", "imgBSpline", "BSpline"},
    {rfLanczos3, "pcLanczos", "Lanczos3 filter", "imgLanczos", "Lanczos"},
    {rfMitchell, "pcMitchell", "Mitchell filter", "imgMitchell", "Mitchell"},
    {rfHermite, "pcHermite", "Hermite filter", "imgHermite", "Hermite"},
}};

constexpr const char* kCloseKey = "CloseBtn";

// Places at the smallest size: panels 169 x 193 from (8, 48), 7 apart;
// Close at (8, 648), 81 x 25. Beyond it the panels share the growth.
constexpr int kGridLeft = 8;
constexpr int kGridTop = 48;
// At the smallest size the width leaves 545 - 8 - 16 - 2 * 7 = 507, three panels of 169, and the
// height 679 - 48 - 38 - 2 * 7 = 579, three of 193. Changing a margin changes these sizes.
constexpr int kGridRightMargin = 16;
constexpr int kGridBottomMargin = 38;
constexpr int kPanelGap = 7;
// Measured from the window's bottom edge to the button's top: 679 - 31 = 648.
constexpr int kCloseBottomMargin = 31;
constexpr int kCloseWidth = 81;
constexpr int kCloseHeight = 25;
constexpr int kCaptionButtonSide = 17;
// From one button's left edge to the next; less the side of 17 it leaves 7 pixels between buttons
// and after the last one.
constexpr int kCaptionButtonPitch = 24;
constexpr int kCaptionButtonTop = 8;
constexpr int kTitleLeft = 36;  // after the program's icon on the strip
constexpr int kGripSide = 14;

std::unique_ptr<PreviewPixels> ReadPreviewFile(const std::string& fileName) {
  TIEBitmap picture;
  TImageIO reader(&picture);
  reader.LoadFromFile(fileName);
  // A failed load is read from the reader's state here and turned into an exception, so that no
  // panel is ever built on a picture that did not load.
  if (reader.Aborted()) throw std::runtime_error("The preview could not be read: " + reader.AbortReason());
  return std::make_unique<PreviewPixels>(picture);
}

}  // namespace

TfrmPreview::TfrmPreview(const std::string& previewFileName, QWidget* owner, const std::string& languageFileName,
                         float zoom)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      languageFileName_(languageFileName),
      pixels_(ReadPreviewFile(previewFileName)),
      dragger_(std::make_unique<WindowDragger>(*this)) {
  setObjectName("frmPreview");
  setWindowTitle(kTitle);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setMinimumSize(kWidth, kHeight);
  // Qt holds back a hidden widget's resize event until it is shown. resizeEvent relies on that: it
  // uses the strip, the panels, the Close button and the grip without null checks, and they are
  // made below.
  resize(kWidth, kHeight);

  BuildCaption();
  BuildPanels();
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  btnClose->setObjectName("btnClose");
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  auto* grip = new PictureWidget(PaintSizeGrip, this);
  grip->setObjectName("imgResize");
  grip->setCursor(Qt::SizeFDiagCursor);
  // The grip's mouse events are handled in eventFilter, which recognises it by gripWidget_.
  grip->installEventFilter(this);
  gripWidget_ = grip;

  for (PreviewPanel* panel : panels_) panel->Show(*pixels_, zoom);
  ApplyLanguage();
  CentreOnScreen();
}

// Left alone, Qt would delete the child panels in the base class destructor, after pixels_ has
// gone as a member. Deleting a panel here also takes it off the window's list of children, so it
// is not deleted twice.
TfrmPreview::~TfrmPreview() {
  // The views go before the pixels they draw.
  for (PreviewPanel* panel : panels_) delete panel;
}

void TfrmPreview::BuildCaption() {
  imgCaption = new PictureWidget(PaintCaptionStrip, this);
  imgCaption->setObjectName("imgCaption");
  // The title and the buttons are children of the strip, so their positions count from its corner.
  // The strip sits at (0, 0), which lets resizeEvent use window coordinates for them.
  lblTitle = new QLabel(kTitle, imgCaption);
  lblTitle->setObjectName("lblTitle");
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setBold(true);
  lblTitle->setFont(font);
  lblTitle->setStyleSheet("color: white;");
  btnMinimize = MakeCaptionButton(imgCaption, "btnMinimize", "Minimize", Glyph::Minimize, kCaptionHeight);
  btnMaximize = MakeCaptionButton(imgCaption, "btnMaximize", "Maximize", Glyph::Maximize, kCaptionHeight);
  btnExit = MakeCaptionButton(imgCaption, "btnExit", "Close", Glyph::Close, kCaptionHeight);
  for (QToolButton* button : {btnMinimize, btnMaximize, btnExit}) {
    button->setFixedSize(kCaptionButtonSide, kCaptionButtonSide);
    button->setIconSize(QSize(kCaptionButtonSide - 4, kCaptionButtonSide - 4));
  }
  connect(btnMinimize, &QToolButton::clicked, this, [this] { btnMinimizeClick(); });
  connect(btnMaximize, &QToolButton::clicked, this, [this] { btnMaximizeClick(); });
  connect(btnExit, &QToolButton::clicked, this, [this] { btnExitClick(); });
  imgCaption->installEventFilter(this);
  // A press on the title reaches the label first, so it is watched as well as the strip.
  lblTitle->installEventFilter(this);
}

void TfrmPreview::BuildPanels() {
  for (size_t i = 0; i < kPanels.size(); ++i) {
    const PanelSpec& spec = kPanels[i];
    auto* panel = new PreviewPanel(spec.filter, spec.check, spec.caption, spec.view, this);
    panels_[i] = panel;
    // `clicked` comes from a click, not from setChecked, so code that sets the box must call
    // CheckBoxClick itself to update the view. The index is captured by value because the loop
    // variable is gone by then.
    connect(panel->Check(), &QCheckBox::clicked, this, [this, i] { CheckBoxClick(static_cast<int>(i)); });
    TImageView* view = panel->View();
    connect(view, &TImageView::OriginChanged, this, [this, view] { imgNearestViewChange(*view); });
  }
}

void TfrmPreview::ApplyLanguage() {
  // Without a language file the captions from kPanels stay.
  if (languageFileName_.empty()) return;
  // Each lookup writes a missing key back, so the file ends up holding
  // all ten.
  const TVornResource resource(LanguagePath(languageFileName_));
  for (size_t i = 0; i < kPanels.size(); ++i) {
    QCheckBox& check = *panels_[i]->Check();
    check.setText(resource.ControlText(kLanguageSection, kPanels[i].key, check.text()));
  }
  btnClose->setText(resource.ControlText(kLanguageSection, kCloseKey, btnClose->text()));
}

// Brings the view into line with the box instead of toggling it, so calling this again without a
// change of the box alters nothing.
void TfrmPreview::CheckBoxClick(int panel) {
  PreviewPanel& chosen = *panels_[static_cast<size_t>(panel)];
  const bool shown = chosen.Check()->isChecked();
  chosen.View()->setEnabled(shown);
  chosen.View()->setVisible(shown);
}

void TfrmPreview::imgNearestViewChange(TImageView& sender) {
  // Taken once before the loop, so every follower gets the same point.
  const QPoint origin = sender.Origin();
  for (PreviewPanel* panel : panels_) {
    TImageView& view = *panel->View();
    // A hidden view keeps its origin until the next pan after it is shown.
    if (&view == &sender || view.isHidden()) continue;
    view.SetOrigin(origin);
  }
}

void TfrmPreview::btnMaximizeClick() { ToggleMaximised(*this, *btnMaximize); }

void TfrmPreview::btnMinimizeClick() { MinimiseApplication(); }

// The qualifier selects the free function; the plain name would find this member, which takes no
// argument.
void TfrmPreview::CentreOnScreen() { vorn::CentreOnScreen(*this); }

void TfrmPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width(), h = height();
  imgCaption->setGeometry(0, 0, w, kCaptionHeight);
  const int buttonsLeft = w - 3 * kCaptionButtonPitch;
  // The title ends 4 pixels short of the buttons, 433 wide at the smallest size; the floor of 0
  // keeps a narrow strip from giving a negative width.
  lblTitle->setGeometry(kTitleLeft, 0, std::max(0, buttonsLeft - kTitleLeft - 4), kCaptionHeight);
  btnMinimize->move(buttonsLeft, kCaptionButtonTop);
  btnMaximize->move(buttonsLeft + kCaptionButtonPitch, kCaptionButtonTop);
  btnExit->move(buttonsLeft + 2 * kCaptionButtonPitch, kCaptionButtonTop);

  // Whole-number division: the window must grow by 3 pixels for each panel to gain one, and a rest
  // of 1 or 2 pixels widens the right margin.
  const int panelWidth = (w - kGridLeft - kGridRightMargin - 2 * kPanelGap) / 3;
  const int panelHeight = (h - kGridTop - kGridBottomMargin - 2 * kPanelGap) / 3;
  for (size_t i = 0; i < panels_.size(); ++i) {
    // Index 5, the B-Spline panel, gives column 2 and row 1, so at the smallest size it sits at
    // (360, 248).
    const int column = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    panels_[i]->setGeometry(kGridLeft + column * (panelWidth + kPanelGap), kGridTop + row * (panelHeight + kPanelGap),
                            panelWidth, panelHeight);
  }
  btnClose->setGeometry(kGridLeft, h - kCloseBottomMargin, kCloseWidth, kCloseHeight);
  // The corner square of 14 fits inside the right margin of 16 and the bottom margin of 38, so it
  // covers no panel.
  gripWidget_->setGeometry(w - kGripSide, h - kGripSide, kGripSide, kGripSide);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
  const bool onCaption = watched == imgCaption || watched == lblTitle;
  // An event used for the drag stops here; the others take their normal way.
  if (FollowFramelessDrag(*dragger_, *this, event, onCaption, watched == gripWidget_)) return true;
  return QDialog::eventFilter(watched, event);
}

void TfrmPreview::imgCaptionMouseDown(const QPoint& globalPosition) { dragger_->BeginMove(globalPosition); }

}  // namespace vorn
