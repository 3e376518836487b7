/*
 * Lets the user pick images from a folder, choose a size and a method, and resize them in a
 * background job. The constructor builds the controls first, because applying the language,
 * opening the documents folder and setting the default values all use them. A click on the resize
 * link turns the selection and the settings into a request and starts the job under the shared
 * command lock; the completion callback enables the controls again, logs failures and shows the
 * summary. The window may be closed during a run, and running_ and releaseAfterRun_ then decide
 * when it is deleted.
 */
#include "resize/batch/batch_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "resize/batch/batch_progress_window.h"
#include "resize/batch/batch_summary.h"
#include "resize/batch/folder_panel.h"
#include "resize/batch/standard_sizes.h"
#include "resize/batch/thumbnail_delegate.h"
#include "resize/batch/thumbnail_model.h"
#include "resize/files/resized_folder.h"
#include "resize/units/resize_methods.h"
#include "shell/gui/caption_button.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/control_texts.h"
#include "shell/gui/frameless_window.h"
#include "shell/gui/link_label.h"
#include "shell/gui/picture_widget.h"
#include "shell/gui/window_art.h"
#include "shell/gui/window_dragger.h"
#include "shell/jobs/command_lock.h"
#include "shell/shell_folders.h"

namespace vorn {
namespace {

constexpr int kGripSide = 16;
constexpr const char* kTitle = "Vorn Multi Image Resizer 2005";
constexpr const char* kLockName = "Multi Image Resize";

// A size box: any number, shown without trailing zeros ("1024", "800.7").
class SizeBox : public QDoubleSpinBox {
 public:
  explicit SizeBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    // The limits are plus and minus the largest 32-bit int, so the box itself also accepts zero
    // and negative numbers.
    setRange(-2147483647.0, 2147483647.0);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAlignment(Qt::AlignRight);
  }

 protected:
  // Twelve significant digits are just enough for the largest value, ten digits before the point
  // and two after it. With fewer, 'g' would round large numbers or switch to an exponent.
  QString textFromValue(double value) const override { return QString::number(value, 'g', 12); }
};

void PaintOptionsBand(QPainter& painter, const QRectF& box) {
  QLinearGradient shade(box.topLeft(), box.bottomLeft());
  shade.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
  shade.setColorAt(1, QColor(0xe6, 0xec, 0xf4));
  painter.fillRect(box, shade);
  painter.setPen(art::kPanelLine);
  painter.drawLine(box.bottomLeft(), box.bottomRight());
}

QLabel* Label(const char* name, const QString& text, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

LinkLabel* Link(const char* name, const QString& text, QWidget* parent) {
  auto* link = new LinkLabel(text, parent);
  link->setObjectName(name);
  return link;
}

}  // namespace

TfrmMultiResize::TfrmMultiResize(const std::string& languageFile, QWidget* owner, CommandLock& lock,
                                 BatchWindowSeams seams)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint), lock_(lock), seams_(std::move(seams)) {
  setObjectName("frmMultiResize");
  setWindowTitle(kTitle);
  setModal(true);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // The controls that resizeEvent places do not exist yet. That works because Qt holds back the
  // resize event of a hidden widget until it is about to be shown.
  resize(kWidth, kHeight);
  dragger_ = new WindowDragger(*this);
  BuildTopBand();
  BuildPanels();
  BuildSizeMenu();
  CentreOnScreen(*this);
  // An empty name keeps the built-in texts.
  if (!languageFile.empty()) ApplyLanguage(languageFile);
  OpenDocumentsFolder();
  seWidth->setValue(1024);
  seHeight->setValue(768);
  cbResizeMethod->setCurrentIndex(kDefaultResizeMethodIndex);
}

// The controls are children of this window and are deleted by Qt; dragger_ is deleted by hand.
TfrmMultiResize::~TfrmMultiResize() { delete dragger_; }

void TfrmMultiResize::BuildTopBand() {
  // The band starts at the window's top edge and the caption strip lies over its upper part, so
  // positions on the band count from the top of the window, not from below the strip.
  auto* band = new PictureWidget(PaintOptionsBand, this);
  // No member keeps the band: resizeEvent finds it by this name, and under another name it would
  // keep its first width.
  band->setObjectName("imgOptions");
  band->setGeometry(0, 0, kWidth, kTopBandHeight);
  caption_ = new PictureWidget(PaintCaptionStrip, this);
  caption_->setObjectName("imgCaption");
  caption_->installEventFilter(this);
  lblTitle = new QLabel(kTitle, caption_);
  lblTitle->setObjectName("lblTitle");
  QFont titleFont = lblTitle->font();
  titleFont.setPixelSize(16);
  lblTitle->setFont(titleFont);
  lblTitle->setStyleSheet("color: white;");
  // Mouse events over the title go straight to the strip, whose event filter handles double clicks
  // and drags.
  lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  btnMinimize = MakeCaptionButton(caption_, "btnMinimize", "Minimize", Glyph::Minimize, kCaptionHeight);
  btnMaximize = MakeCaptionButton(caption_, "btnMaximize", "Maximize", Glyph::Maximize, kCaptionHeight);
  btnExit = MakeCaptionButton(caption_, "btnExit", "Close", Glyph::Close, kCaptionHeight);
  connect(btnMinimize, &QToolButton::clicked, this, &TfrmMultiResize::btnMinimizeClick);
  connect(btnMaximize, &QToolButton::clicked, this, &TfrmMultiResize::btnMaximizeClick);
  connect(btnExit, &QToolButton::clicked, this, &TfrmMultiResize::btnExitClick);

  lblResizeOptions = Label("lblResizeOptions", "Resize options:", band, true);
  lblResizeOptions->move(16, 40);
  labWriteTheNewImageSize = Label("labWriteTheNewImageSize", "New image size:", band);
  labWriteTheNewImageSize->move(32, 62);
  labWidth = Label("labWidth", "Width:", band);
  labWidth->move(32, 88);
  seWidth = new SizeBox(band);
  seWidth->setObjectName("seWidth");
  seWidth->setGeometry(96, 84, 96, 24);
  lblUnitW = Label("lblUnitW", "pixels", band);
  lblUnitW->move(200, 88);
  labHeight = Label("labHeight", "Height:", band);
  labHeight->move(32, 118);
  seHeight = new SizeBox(band);
  seHeight->setObjectName("seHeight");
  seHeight->setGeometry(96, 114, 96, 24);
  lblUnitH = Label("lblUnitH", "pixels", band);
  lblUnitH->move(200, 118);
  lblStandardSize = Link("lblStandardSize", "Standard sizes", band);
  lblStandardSize->move(256, 103);
  // The menu opens at this hidden line's top, just under the link.
  bevelStandardSize = new QFrame(band);
  bevelStandardSize->setObjectName("bevelStandardSize");
  bevelStandardSize->setFrameShape(QFrame::NoFrame);
  bevelStandardSize->setGeometry(256, 122, 1, 1);
  bevelStandardSize->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(lblStandardSize, &LinkLabel::clicked, this, &TfrmMultiResize::lblStandardSizeClick);

  auto* rule = new QFrame(band);
  rule->setObjectName("bevelOptions");
  rule->setFrameShape(QFrame::VLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(400, 44, 2, 98);
  labResizeMethod = Label("labResizeMethod", "Resize method:", band);
  labResizeMethod->move(424, 62);
  cbResizeMethod = new QComboBox(band);
  cbResizeMethod->setObjectName("cbResizeMethod");
  // The run passes the index of the chosen item to ResizeMethodFilter, not its text, so the order
  // of the items matters.
  for (const ResizeMethod& method : kResizeMethods) cbResizeMethod->addItem(method.builtInText);
  cbResizeMethod->setGeometry(424, 84, 200, 24);
  lblResizeImages = Link("lblResizeImages", "Resize selected images", band);
  QFont bold = lblResizeImages->font();
  bold.setBold(true);
  lblResizeImages->setFont(bold);
  lblResizeImages->move(424, 118);
  connect(lblResizeImages, &LinkLabel::clicked, this, &TfrmMultiResize::lblResizeImagesClick);
  for (QLabel* label :
       {lblResizeOptions, labWriteTheNewImageSize, labWidth, labHeight, lblUnitW, lblUnitH,
        static_cast<QLabel*>(lblStandardSize), labResizeMethod, static_cast<QLabel*>(lblResizeImages)}) {
    // No layout manages these labels, so each is sized to its text here, after the bold font has
    // been set, since the font changes the width.
    label->adjustSize();
  }
}

void TfrmMultiResize::BuildPanels() {
  folders = new FolderPanel(this);
  connect(folders, &FolderPanel::folderChanged, this, &TfrmMultiResize::dirListBoxChange);

  lblSelectImages = Label("lblSelectImages", "Select the images you want to resize", this, true);
  // Thumbnails are made in device pixels for sharp screens. The ratio is rounded to a whole number
  // and read once: 1.25 counts as 1, and 1.5 as 2.
  thumbnails_ = new ThumbnailModel(ThumbnailDelegate::kThumbnailSide * qRound(devicePixelRatioF()), this);
  imgBrowser = new QListView(this);
  imgBrowser->setObjectName("imgBrowser");
  imgBrowser->setViewMode(QListView::IconMode);
  imgBrowser->setMovement(QListView::Static);
  imgBrowser->setResizeMode(QListView::Adjust);
  // All cells have the same size, so the view need not measure every item of a large folder.
  imgBrowser->setUniformItemSizes(true);
  imgBrowser->setGridSize(ThumbnailDelegate::CellSize() + QSize(8, 8));
  imgBrowser->setSelectionMode(QAbstractItemView::ExtendedSelection);
  imgBrowser->setSelectionRectVisible(true);
  imgBrowser->setFrameShape(QFrame::StyledPanel);
  imgBrowser->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A view does not take ownership of its delegate or its model, so each is given a parent when it
  // is created.
  imgBrowser->setItemDelegate(new ThumbnailDelegate(imgBrowser));
  imgBrowser->setModel(thumbnails_);
  QPalette grid = imgBrowser->palette();
  grid.setColor(QPalette::Base, Qt::white);
  imgBrowser->setPalette(grid);

  lblImgOptions = Label("lblImgOptions", "Options:", this, true);
  lblSelectAll = Link("lblSelectAll", "Select All Images", this);
  lblUnselectImages = Link("lblUnselectImages", "Unselect Images", this);
  connect(lblSelectAll, &LinkLabel::clicked, this, &TfrmMultiResize::lblSelectAllClick);
  connect(lblUnselectImages, &LinkLabel::clicked, this, &TfrmMultiResize::lblUnselectImagesClick);

  // A frameless window has no system border to pull, so this corner grip takes its place; its
  // mouse events arrive in eventFilter.
  imgResize = new PictureWidget(PaintSizeGrip, this);
  imgResize->setObjectName("imgResize");
  imgResize->setCursor(Qt::SizeFDiagCursor);
  imgResize->installEventFilter(this);
}

void TfrmMultiResize::BuildSizeMenu() {
  popUpSize = new QMenu(this);
  popUpSize->setObjectName("popUpSize");
  // The tag is an index into kStandardSizes. N6404801Click reads the width and height from the
  // entry that also gave the caption.
  for (int tag = 0; tag < static_cast<int>(kStandardSizes.size()); ++tag) {
    QAction* item = popUpSize->addAction(kStandardSizes[static_cast<std::size_t>(tag)].caption);
    item->setObjectName(kStandardSizes[static_cast<std::size_t>(tag)].name);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { N6404801Click(tag); });
  }
}

// Places the controls by hand from the new window size: the caption strip and the band across the
// top, the folder panel on the left, and the thumbnail grid in the space that remains.
void TfrmMultiResize::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height();
  caption_->setGeometry(0, 0, w, kCaptionHeight);
  lblTitle->adjustSize();
  lblTitle->move(36, (kCaptionHeight - lblTitle->height()) / 2);
  int right = w;
  // The buttons are placed from the right edge inwards, so the list begins with the outermost one.
  for (QToolButton* button : {btnExit, btnMaximize, btnMinimize}) {
    right -= button->width();
    button->move(right, 0);
  }
  if (QWidget* band = findChild<QWidget*>("imgOptions")) band->setGeometry(0, 0, w, kTopBandHeight);
  // The strip and the band overlap, and the strip has to be the upper one.
  caption_->raise();

  const int top = kTopBandHeight;
  folders->setGeometry(0, top, kFolderPanelWidth, h - top);
  const int left = kFolderPanelWidth + 4;
  const int foot = 30;
  lblSelectImages->setGeometry(left, top + 6, w - left - 12, 20);
  // Of the height below the band, 30 pixels go to the heading, 30 to the foot with the links and 4
  // to a gap: 600 pixels leave 536 for the grid.
  imgBrowser->setGeometry(left, top + 30, w - left - 12, h - top - 30 - foot - 4);
  const int footTop = h - foot + 4;
  lblImgOptions->adjustSize();
  lblImgOptions->move(left, footTop);
  lblSelectAll->adjustSize();
  // Each link starts at the right edge of the text before it, which must therefore be sized first.
  // A longer translated text then pushes the next link along instead of running into it.
  lblSelectAll->move(lblImgOptions->geometry().right() + 12, footTop);
  lblUnselectImages->adjustSize();
  lblUnselectImages->move(lblSelectAll->geometry().right() + 16, footTop);
  imgResize->setGeometry(w - kGripSide, h - kGripSide, kGripSide, kGripSide);
  imgResize->setVisible(!isMaximized());
  imgResize->raise();
}

// Receives the events of the caption strip and the grip, the two widgets that install it. A double
// click on the strip is used up before the drag code sees it. The strip does not count as a drag
// handle while the window is maximised. Returning true ends the handling of the event.
bool TfrmMultiResize::eventFilter(QObject* watched, QEvent* event) {
  if (watched == caption_ && event->type() == QEvent::MouseButtonDblClick) {
    btnMaximizeClick();
    return true;
  }
  const bool onCaption = watched == caption_ && !isMaximized();
  if (FollowFramelessDrag(*dragger_, *this, event, onCaption, watched == imgResize)) return true;
  return QDialog::eventFilter(watched, event);
}

// Needs the panels as well as the top band, since one of the labels belongs to the folder panel.
// It also sets the method list back to its default, so a call after the user has chosen a method
// would lose that choice.
void TfrmMultiResize::ApplyLanguage(const std::string& languageFile) {
  const TVornResource resource(LanguagePath(languageFile));
  LocaliseListItems(resource, *cbResizeMethod, "cbResizeMethod");
  cbResizeMethod->setCurrentIndex(kDefaultResizeMethodIndex);
  for (QLabel* label : {lblResizeOptions, labWriteTheNewImageSize, labWidth, labHeight, lblUnitW, lblUnitH,
                        static_cast<QLabel*>(lblResizeImages), static_cast<QLabel*>(folders->lblFolders),
                        lblSelectImages, lblImgOptions, static_cast<QLabel*>(lblSelectAll),
                        static_cast<QLabel*>(lblUnselectImages), static_cast<QLabel*>(lblStandardSize)}) {
    LocaliseControl(resource, "Multiresize", *label);
    label->adjustSize();
  }
}

// A lookup that throws or returns an empty name leaves the folder panel as it is, and the window
// still opens.
void TfrmMultiResize::OpenDocumentsFolder() {
  std::string documents;
  try {
    documents = GetDocumentsFolder();
  } catch (const std::exception&) {
    return;
  }
  if (!documents.empty()) folders->SetFolder(QString::fromStdString(documents));
}

void TfrmMultiResize::dirListBoxChange(const QString& folder) {
  thumbnails_->Clear();
  thumbnails_->Fill(folder);
}

QStringList TfrmMultiResize::SelectedFiles() const {
  QModelIndexList selected = imgBrowser->selectionModel()->selectedIndexes();
  // The selection model lists indexes in an order that depends on how the user selected them.
  // Sorting by row gives the run the order of the grid: selecting rows 5, 2 and 9 yields the files
  // of rows 2, 5 and 9.
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList files;
  for (const QModelIndex& index : selected) files << thumbnails_->FilePath(index.row());
  return files;
}

void TfrmMultiResize::lblSelectAllClick() { imgBrowser->selectAll(); }

void TfrmMultiResize::lblUnselectImagesClick() { imgBrowser->clearSelection(); }

void TfrmMultiResize::lblStandardSizeClick() {
  // popup expects screen coordinates. The left edge comes from the link and the top from the
  // hidden line; both are mapped to this window and shifted by its position, which needs no
  // allowance for a frame because the window has none.
  popUpSize->popup(QPoint(x() + lblStandardSize->mapTo(this, QPoint(0, 0)).x(),
                          y() + bevelStandardSize->mapTo(this, QPoint(0, 0)).y()));
}

void TfrmMultiResize::N6404801Click(int tag) {
  // A tag outside the table leaves both boxes as they are.
  if (tag < 0 || tag >= static_cast<int>(kStandardSizes.size())) return;
  seWidth->setValue(kStandardSizes[static_cast<std::size_t>(tag)].width);
  seHeight->setValue(kStandardSizes[static_cast<std::size_t>(tag)].height);
}

void TfrmMultiResize::SetRunControlsEnabled(bool enabled) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{seWidth, seHeight, lblStandardSize, cbResizeMethod, lblResizeImages,
                                       lblSelectImages, lblUnselectImages, imgBrowser}) {
    control->setEnabled(enabled);
  }
}

// The controls are disabled before the first step that can fail, so both error paths have to
// enable them again. After a successful start, finitoThreadResize does that.
void TfrmMultiResize::lblResizeImagesClick() {
  const QStringList files = SelectedFiles();
  // running_ stops a second run from this window; commands started elsewhere are kept apart by the
  // shared lock, which makes Start throw JobBusyError.
  if (files.isEmpty() || running_) return;
  SetRunControlsEnabled(false);
  // Makes text that is still being typed count before the values are read.
  seWidth->interpretText();
  seHeight->interpretText();
  const std::string folder = BatchOutputFolder(folders->Folder().toStdString(), seWidth->value(), seHeight->value());
  std::error_code error;
  // A folder that already exists is no error, so only one that is missing and cannot be created
  // ends the command here.
  std::filesystem::create_directories(folder, error);
  if (error) {
    ShowDefaultError(this, QStringLiteral("The folder \"%1\" cannot be created: %2")
                               .arg(QString::fromStdString(folder), QString::fromStdString(error.message())));
    SetRunControlsEnabled(true);
    return;
  }
  // Kept for finitoThreadResize, which opens this folder in the panel when the run ends.
  outputFolder_ = QString::fromStdString(folder);
  BatchRequest request;
  for (const QString& file : files) request.files.push_back(file.toStdString());
  request.newWidth = TruncatedSide(seWidth->value());
  request.newHeight = TruncatedSide(seHeight->value());
  // When ResizeMethodFilter has no filter for the index, the run uses rfBSpline.
  request.filter = ResizeMethodFilter(cbResizeMethod->currentIndex()).value_or(rfBSpline);
  request.outputFolder = folder;
  request.parallel = seams_.parallel;
  auto worker = std::make_unique<thVornMultiResize>(std::move(request));
  // The pointer is taken before the worker is moved into the job. The Cancel connection and the
  // completion callback both use it, so the job must keep the worker alive until that callback has
  // run.
  thVornMultiResize* run = worker.get();
  JobOptions options;
  options.name = kLockName;
  options.makeWindow = [this, run] { return MakeProgressWindow(run); };
  options.onStep = seams_.onStep;
  try {
    // running_ is set after Start has returned, so a busy lock leaves it false. This relies on the
    // completion callback coming later: if it ran inside Start, running_ would be set last and
    // stay true. The callback also captures this window, which therefore must not be deleted
    // during a run.
    BackgroundJob::Start(lock_, std::move(worker), std::move(options),
                         [this, run](const JobOutcome&) { finitoThreadResize(run->Result()); });
    running_ = true;
  } catch (const JobBusyError& busy) {
    ShowDefaultError(this, QString::fromUtf8(busy.what()));
    SetRunControlsEnabled(true);
  }
}

JobWindow* TfrmMultiResize::MakeProgressWindow(thVornMultiResize* worker) {
  // A child window of this one while it is shown, so that its Cancel stays
  // usable under the modal loop; a window of its own otherwise.
  auto* window = new TfrmMultiResizeAction(isVisible() ? this : nullptr);
  // The progress window is the context of the connection, so the worker pointer is no longer used
  // once that window is destroyed.
  connect(window, &TfrmMultiResizeAction::cancelRequested, window, [worker] { worker->RequestStop(); });
  progressWindow_ = window;
  return window;
}

void TfrmMultiResize::finitoThreadResize(const BatchResult& result) {
  running_ = false;
  LogBatchFailures(result);
  // A window already closed only waited for this: no grid to refill.
  if (!outputFolder_.isEmpty() && !releaseAfterRun_) folders->SetFolder(outputFolder_);
  SetRunControlsEnabled(true);
  if (!BatchSummaryText(result).isEmpty()) ShowSummary(result);
  // Comes last because the steps above still use the window; deleteLater leaves the deletion to
  // the event loop instead of destroying the object inside its own method.
  if (releaseAfterRun_) deleteLater();
}

void TfrmMultiResize::ShowSummary(const BatchResult& result) {
  // A summary function given through the seams replaces the message box completely.
  if (seams_.showSummary) {
    seams_.showSummary(result);
    return;
  }
  // Once this window has been closed, the box gets no parent rather than a hidden one.
  QMessageBox box(isVisible() ? this : nullptr);
  box.setWindowTitle(kTitle);
  box.setIcon(result.failures.empty() ? QMessageBox::Information : QMessageBox::Warning);
  // Keeps at most the first two lines. With 2 of 10 files failed, these are "8 of 10 images were
  // written." and "2 could not be resized:"; names and reasons go into the details, so a long list
  // does not stretch the box.
  box.setText(BatchSummaryText(result).section('\n', 0, 1));
  if (!result.failures.empty()) box.setDetailedText(BatchFailureList(result));
  box.exec();
}

void TfrmMultiResize::done(int result) {
  // The run goes on; its progress window stays on screen as a window of
  // its own.
  if (running_ && progressWindow_ != nullptr && progressWindow_->parentWidget() == this) {
    JobWindow* window = progressWindow_;
    // setParent hides a widget and may move it, so the position is saved first, and the window is
    // moved back and shown afterwards. The flags are passed along because they would otherwise be
    // reset. All this happens before QDialog::done hides this window, which would hide its child
    // too.
    const QPoint place = window->pos();
    window->setParent(nullptr, window->windowFlags());
    window->move(place);
    window->show();
  }
  QDialog::done(result);
}

// For a window created with new, called once it has been closed. During a run the completion
// callback still needs the object, so the flag leaves the deletion to finitoThreadResize;
// otherwise the event loop deletes it.
void TfrmMultiResize::ReleaseWhenIdle() {
  if (running_) {
    releaseAfterRun_ = true;
  } else {
    deleteLater();
  }
}

// Closing a visible dialog leads to done, which keeps the progress window of an unfinished run on
// screen.
void TfrmMultiResize::btnExitClick() { close(); }

void TfrmMultiResize::btnMaximizeClick() { ToggleMaximised(*this, *btnMaximize); }

void TfrmMultiResize::btnMinimizeClick() { MinimiseApplication(); }

}  // namespace vorn
