/*
 * Creates the left column as a stack of pages, each put together by a PageBuilder that names the
 * controls and places them from top to bottom. Some builder calls place a control at once and
 * others only create it for the caller to place, so the order of calls decides the layout. The
 * order in which pages are added decides their index, which has to agree with TPageIndex. The
 * pointers are collected in one MainPages struct for the code that connects them.
 */
#include "shell/gui/main_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shell/gui/link_label.h"

namespace vorn {

namespace {

// The size boxes have no bounds of their own; this only keeps what they can
// show finite (a saturated target in percent of a 1-pixel picture).
constexpr double kUnboundedSize = 1e15;
constexpr int kSizeBoxWidth = 120;

// Builds one page: controls are direct children of the page (the language
// files find them there), laid out top to bottom.
class PageBuilder {
 public:
  // The page joins the stack at once and takes the next free index, so constructing a builder is
  // what fixes the page's number. The builder is a temporary helper: page and layout belong to the
  // stack and outlive it.
  PageBuilder(QStackedWidget* stack, const char* name) : page_(new QWidget(stack)), layout_(new QVBoxLayout(page_)) {
    page_->setObjectName(name);
    layout_->setContentsMargins(22, 16, 18, 16);
    layout_->setSpacing(10);
    stack->addWidget(page_);
  }

  QWidget* Page() const { return page_; }
  QVBoxLayout* Layout() const { return layout_; }

  // Returns the pointer with its own type, so a control can be created, named and stored in one
  // expression.
  template <typename Widget>
  Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
  }

  // Places the link at the current end of the page. A link that belongs elsewhere, such as "Back
  // to home", is created through Named instead.
  LinkLabel* Link(const char* name, const QString& text) {
    auto* link = Named(new LinkLabel(text, page_), name);
    layout_->addWidget(link);
    return link;
  }

  // Creates the label without placing it; the caller must put it into a row, a grid or the page
  // layout, or it stays in the page's top left corner. Caption is the variant that places it.
  QLabel* Label(const char* name, const QString& text) { return Named(new QLabel(text, page_), name); }

  QLabel* Caption(const char* name, const QString& text) {
    QLabel* label = Label(name, text);
    label->setWordWrap(true);
    layout_->addWidget(label);
    return label;
  }

  QSpinBox* Spin(const char* name, int minimum, int maximum) {
    auto* box = Named(new QSpinBox(page_), name);
    // The range comes before the value, because a spin box clamps to the range it has at that
    // moment. With 1 to 8, the box starts at 1.
    box->setRange(minimum, maximum);
    box->setValue(minimum);
    return box;
  }

  // A caption and a number box side by side.
  void Row(QWidget* caption, QWidget* box, QWidget* after = nullptr) {
    // The row has no parent until addLayout hands it to the page's layout. The stretch at its end
    // takes the spare width and keeps caption and box together on the left.
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(box);
    if (after != nullptr) row->addWidget(after);
    row->addStretch(1);
    layout_->addLayout(row);
  }

  void Gap(int pixels) { layout_->addSpacing(pixels); }

  // Has to be the last call for a page: the stretch takes the spare height, which keeps the
  // controls at the top and pushes the back link to the bottom edge. The main page passes null
  // because it is the home page itself.
  void Finish(LinkLabel* backToHome) {
    layout_->addStretch(1);
    if (backToHome != nullptr) layout_->addWidget(backToHome);
  }

 private:
  QWidget* page_;
  QVBoxLayout* layout_;
};

QLabel* MakeTitle(QWidget* page) {
  auto* title = new QLabel("What do you want to do?", page);
  title->setObjectName("lblTitolo");
  QFont bold = title->font();
  bold.setBold(true);
  // The title is scaled from the default font rather than given a fixed size, so it follows the
  // system setting: 10 points become 12.5.
  bold.setPointSizeF(bold.pointSizeF() * 1.25);
  title->setFont(bold);
  title->setWordWrap(true);
  return title;
}

void BuildMainPage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsMain");
  p.tsMain = page.Page();
  p.lblTitolo = MakeTitle(p.tsMain);
  page.Layout()->addWidget(p.lblTitolo);
  page.Gap(6);
  p.lblOpenAnImage = page.Link("lblOpenAnImage", "Open an image");
  p.lblSave = page.Link("lblSave", "Save the image");
  p.lblsaveAs = page.Link("lblsaveAs", "Save the image as ....");
  page.Gap(8);
  p.lblResize = page.Link("lblResize", "Resize the image");
  p.lblAspectAdvanced = page.Link("lblAspectAdvanced", "Advanced options");
  page.Finish(nullptr);
}

// The box takes zero and negative numbers too, so code that reads it cannot assume a usable size.
// The caller has to place it.
QDoubleSpinBox* SizeBox(PageBuilder& page, const char* name) {
  auto* box = page.Named(new QDoubleSpinBox(page.Page()), name);
  box->setRange(-kUnboundedSize, kUnboundedSize);
  box->setDecimals(0);
  // Fixed: the range would otherwise make the box as wide as its largest
  // number.
  box->setFixedWidth(kSizeBoxWidth);
  return box;
}

// Adding entries to an empty list selects the first one, so a list starts at index 0 unless the
// caller changes it.
QComboBox* FixedList(PageBuilder& page, const char* name, const QStringList& items) {
  auto* list = page.Named(new QComboBox(page.Page()), name);
  list->addItems(items);
  return list;
}

void BuildResizePage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsResize");
  p.tsResize = page.Page();
  // The caption takes the column's width (and wraps where a language makes
  // it longer); the size goes on the line below.
  p.labActualSize = page.Caption("labActualSize", "Actual size (Width x Height, pixels):");
  // Empty until the size model's ShowTargetSize writes a text such as "640x480" into it.
  p.lblActualSize = page.Label("lblActualSize", "");
  QFont bold = p.lblActualSize->font();
  bold.setBold(true);
  p.lblActualSize->setFont(bold);
  page.Layout()->addWidget(p.lblActualSize);
  p.labWichMeasure = page.Caption("labWichMeasure", "Wich measure unit do you want to use?");
  // Starts at "Pixels", index 0. The order of the entries gives their indices: "%" is 1, "Cm" 2
  // and "Inches" 3.
  p.cbMeasure = FixedList(page, "cbMeasure", {"Pixels", "%", "Cm", "Inches"});
  page.Layout()->addWidget(p.cbMeasure);
  page.Gap(4);
  p.labWriteTheNewImageSize = page.Caption("labWriteTheNewImageSize", "New image size:");
  // One grid for both rows lines up the captions, boxes and units in columns even when a
  // translation makes one caption longer.
  auto* grid = new QGridLayout;
  p.labWidth = page.Label("labWidth", "Width:");
  p.seWidth = SizeBox(page, "seWidth");
  p.lblUnitW = page.Label("lblUnitW", "%");
  p.labHeight = page.Label("labHeight", "Height:");
  p.seHeight = SizeBox(page, "seHeight");
  p.lblUnitH = page.Label("lblUnitH", "%");
  grid->addWidget(p.labWidth, 0, 0);
  grid->addWidget(p.seWidth, 0, 1);
  grid->addWidget(p.lblUnitW, 0, 2);
  grid->addWidget(p.labHeight, 1, 0);
  grid->addWidget(p.seHeight, 1, 1);
  grid->addWidget(p.lblUnitH, 1, 2);
  // Column 3 holds nothing; it takes the spare width so that columns 0 to 2 stay together on the
  // left.
  grid->setColumnStretch(3, 1);
  page.Layout()->addLayout(grid);
  p.cbAspectRatio = page.Named(new QCheckBox("Mantain aspect ratio", p.tsResize), "cbAspectRatio");
  p.cbAspectRatio->setChecked(true);
  page.Layout()->addWidget(p.cbAspectRatio);
  page.Gap(4);
  p.labResizeMethod = page.Caption("labResizeMethod", "Resize method:");
  p.cbResizeMethod = FixedList(page, "cbResizeMethod",
                               {"Nearest Filter", "Bilinear Filter", "Box Filter", "Triangle Filter", "Bell Filter",
                                "B-Spline Filter", "Lanczos Filter", "Mitchell Filter", "Hermite Filter"});
  // Counted from 0, entry 5 is "B-Spline Filter". Inserting an entry before it would change the
  // default.
  p.cbResizeMethod->setCurrentIndex(5);
  page.Layout()->addWidget(p.cbResizeMethod);
  page.Gap(8);
  p.lblGoResize = page.Link("lblGoResize", "Click here to resize the image");
  p.lblViewPreview = page.Link("lblViewPreview", "Click here to see the resize preview");
  // Created without being placed, since Link would put it here and Finish puts it at the bottom.
  p.lblBackToHome = page.Named(new LinkLabel("Back to home", p.tsResize), "lblBackToHome");
  page.Finish(p.lblBackToHome);
}

void BuildOptionsPage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsOptions");
  p.tsOptions = page.Page();
  // The back link is created first but shown last. Qt's Tab order follows creation, so Tab reaches
  // it before the other links of this page; on the resize page, where it is created last, it comes
  // last.
  p.lblBackToHome2 = page.Named(new LinkLabel("Back to home", p.tsOptions), "lblBackToHome2");
  p.lblBlackAndWhite = page.Link("lblBlackAndWhite", "Make image black and white");
  p.lblEmboss = page.Link("lblEmboss", "Emboss the image");
  p.lblNegative = page.Link("lblNegative", "Negative");
  p.lblAutoEqualize = page.Link("lblAutoEqualize", "Auto equalize");
  p.lblAutoBalance = page.Link("lblAutoBalance", "Auto white balance");
  p.lblAdjustGain = page.Link("lblAdjustGain", "Auto Adjust gain");
  page.Gap(8);
  p.lblSharp = page.Link("lblSharp", "Make the image sharpen");
  p.lblBlur = page.Link("lblBlur", "Make the image soften");
  p.lblRotate = page.Link("lblRotate", "Rotate the image");
  page.Finish(p.lblBackToHome2);
}

// The boxes only hold the numbers; nothing happens until the link below them is clicked. Passes
// run from 1 to 8 here, while the blur page allows up to 100.
void BuildSharpPage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsSharp");
  p.tsSharp = page.Page();
  p.lblBackToHome4 = page.Named(new LinkLabel("Back to home", p.tsSharp), "lblBackToHome4");
  p.labPasses = page.Label("labPasses", "Passes:");
  p.sePasses = page.Spin("sePasses", 1, 8);
  page.Row(p.labPasses, p.sePasses);
  p.labFactor = page.Label("labFactor", "Factor:");
  p.seFactor = page.Spin("seFactor", 1, 100);
  page.Row(p.labFactor, p.seFactor);
  page.Gap(8);
  p.lblMakeImageSharpen = page.Link("lblMakeImageSharpen", "Make image sharpen ");
  page.Finish(p.lblBackToHome4);
}

void BuildBlurPage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsBlur");
  p.tsBlur = page.Page();
  p.lblBackToHome6 = page.Named(new LinkLabel("Back to home", p.tsBlur), "lblBackToHome6");
  p.labPassesBlur = page.Label("labPassesBlur", "Passes");
  p.sePassesBlur = page.Spin("sePassesBlur", 1, 100);
  page.Row(p.labPassesBlur, p.sePassesBlur);
  page.Gap(8);
  p.lblMakeImageSoften = page.Link("lblMakeImageSoften", "Make image soften");
  page.Finish(p.lblBackToHome6);
}

void BuildRotatePage(QStackedWidget* stack, MainPages& p) {
  PageBuilder page(stack, "tsRotate");
  p.tsRotate = page.Page();
  p.lblBacktoHome5 = page.Named(new LinkLabel("Back to home", p.tsRotate), "lblBacktoHome5");
  p.lblRotate90clock = page.Link("lblRotate90clock", QString::fromUtf8("Rotate 90° clockwise"));
  p.lblRotate90Counter = page.Link("lblRotate90Counter", QString::fromUtf8("Rotate 90° counter-clockwise"));
  p.lblRotate180 = page.Link("lblRotate180", QString::fromUtf8("Rotate 180°"));
  page.Gap(8);
  p.labCustomRotate = page.Label("labCustomRotate", "Custom:");
  p.seRotateValue = page.Named(new QDoubleSpinBox(p.tsRotate), "seRotateValue");
  // Half a turn either way in whole degrees. The box keeps its initial 0, which lies inside the
  // range.
  p.seRotateValue->setRange(-180, 180);
  p.seRotateValue->setDecimals(0);
  p.labGrade = page.Label("labGrade", QString::fromUtf8("°"));
  page.Row(p.labCustomRotate, p.seRotateValue, p.labGrade);
  p.lblRotateCustom = page.Link("lblRotateCustom", "Rotate Custom");
  page.Finish(p.lblBacktoHome5);
}

}  // namespace

// The calls must stay in the order of TPageIndex, since ShowPage's numbers are positions in this
// stack.
MainPages BuildMainPages(QWidget* parent) {
  MainPages pages;
  pages.pcOptions = new QStackedWidget(parent);
  pages.pcOptions->setObjectName("pcOptions");
  BuildMainPage(pages.pcOptions, pages);
  // Holds index 1. Without this blank page the resize page would move to 1, and kPageResize (2)
  // would show the options page.
  pages.pcOptions->addWidget(new QWidget(pages.pcOptions));
  BuildResizePage(pages.pcOptions, pages);
  BuildOptionsPage(pages.pcOptions, pages);
  BuildSharpPage(pages.pcOptions, pages);
  BuildBlurPage(pages.pcOptions, pages);
  BuildRotatePage(pages.pcOptions, pages);
  return pages;
}

}  // namespace vorn
