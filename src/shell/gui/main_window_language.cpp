// Applying a language file to the main window, and the Language menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <optional>
#include <stdexcept>

#include "shell/config_store.h"
#include "shell/event_log.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/control_texts.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/vorn_resource.h"
#include "shell/gui/zoom_bar.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

constexpr int kDefaultFilter = 5;  // "B-Spline Filter"
constexpr int kDefaultUnit = 1;    // "%"

}  // namespace

QString TtesulTechVornSpline::ReadText(std::string_view section, std::string_view key,
                                       const QString& defaultText) const {
  return resource_ ? resource_->ReadText(section, key, defaultText) : defaultText;
}

void TtesulTechVornSpline::FreeLanguage() { resource_.reset(); }

// Loads the file first, then hands its texts to the titles, menus, pages and lists.
// currentLanguageFile_ must be set before BuildLanguageMenu, which compares against it to tick the
// current entry.
void TtesulTechVornSpline::ApplyLanguage(std::string fileName) {
  fileName = LanguagePath(std::move(fileName));
  // If building the new resource throws, the pointer stays null and ReadText answers with the
  // default texts.
  resource_.reset();
  resource_ = std::make_unique<TVornResource>(fileName);
  WriteLog("Language file:" + fileName);
  currentLanguageFile_ = fileName;
  LocaliseMenuTitles();
  const SplashInfo splash = [this](const QString& text) { ShowSplashInfo(text); };
  // The Language menu is not in this list, as its entries come from the language folder and are
  // rebuilt at the end.
  for (QMenu* menu : {menus_.pFileMenu, menus_.pEditMenu, menus_.pImageMenu, menus_.pHelpMenu}) {
    LocalisePopupMenu(fileName, *menu, splash);
  }
  // Has to follow LocaliseMenuTitles, so that the layout works with the new title texts.
  topBar_->LayoutMenuTitles();
  ApplyPageTexts();
  ApplyListTexts();
  QLabel& zoomLabel = *zoomBar_->labPreviewZoom;
  zoomLabel.setText(resource_->ControlText("ImageTitle", "Preview zoom", zoomLabel.text()));
  BuildLanguageMenu();
}

// The titles read their texts but never write them back.
void TtesulTechVornSpline::LocaliseMenuTitles() {
  for (ClickableLabel* title :
       {topBar_->FileMenu, topBar_->EditMenu, topBar_->IMageMenu, topBar_->HelpMenu, topBar_->LangMenu}) {
    const std::string name = title->objectName().toStdString();
    // The object name is both section and key: a title named X reads key X in section X, with its
    // present text as the default.
    title->setText(QString::fromStdString(resource_->Ini().ReadString(name, name, title->text().toStdString())));
  }
}

// The page's object name is the section and each child's object name the key. Only direct children
// are visited, so a label or check box nested inside another widget keeps its text.
void TtesulTechVornSpline::ApplyPageTexts() {
  for (int i = 0; i < pages_.pcOptions->count(); ++i) {
    QWidget* page = pages_.pcOptions->widget(i);
    const std::string section = page->objectName().toStdString();
    if (section.empty()) continue;
    for (QObject* child : page->children()) {
      if (auto* label = qobject_cast<QLabel*>(child)) LocaliseControl(*resource_, section, *label);
      if (auto* check = qobject_cast<QCheckBox*>(child)) LocaliseControl(*resource_, section, *check);
    }
  }
}

void TtesulTechVornSpline::ApplyListTexts() {
  LocaliseListItems(*resource_, *pages_.cbResizeMethod, "cbResizeMethod");
  // Applying a language also puts both lists back to their default entries, whatever was chosen
  // before.
  pages_.cbResizeMethod->setCurrentIndex(kDefaultFilter);
  LocaliseListItems(*resource_, *pages_.cbMeasure, "cbMeasure");
  pages_.cbMeasure->setCurrentIndex(kDefaultUnit);
  // Called directly because Qt sends no index change when the list already stood on the default
  // unit, and the size model must still hear of it.
  if (sizeModel_.cbMeasureChange) sizeModel_.cbMeasureChange();
}

void TtesulTechVornSpline::BuildLanguageMenu() {
  WriteLog("LanguageLoadNames");
  // Cleared before languages_ is refilled, since the old items carry positions in the old list.
  menus_.pLangMenu->clear();
  languages_ = FindLanguages(GetLanguageFolder());
  // Only the file name is compared, without folder and regardless of case, so "English.lang" ticks
  // the entry for "english.lang".
  const QString current = QFileInfo(QString::fromStdString(currentLanguageFile_)).fileName();
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    QAction* item = menus_.pLangMenu->addAction(languages_[i].name);
    item->setCheckable(true);
    item->setChecked(QString::fromStdString(languages_[i].fileName).compare(current, Qt::CaseInsensitive) == 0);
    // Queued: applying a language rebuilds this menu, which deletes the item.
    connect(
        item, &QAction::triggered, this, [this, i] { Command([this, i] { selectLanguageClick(i); }); },
        Qt::QueuedConnection);
    WriteLog("Find language:" + languages_[i].name.toStdString());
  }
}

// A settings store that cannot be written still gets the window its texts
// and its Language menu (in the default language); the failure is reported
// after that.
void TtesulTechVornSpline::LoadLanguageSetting() {
  // Set before the read, so that a read that throws still leaves a language to apply.
  std::string stored = kDefaultLanguage;
  const std::optional<QString> failure =
      CatchCommandError([&stored] { stored = ReadConfigString("Main", "Language", kDefaultLanguage); });
  ApplyLanguage(stored);
  if (OnSplashStep) OnSplashStep();
  if (failure) throw std::runtime_error(failure->toStdString());
}

void TtesulTechVornSpline::selectLanguageClick(std::size_t index) {
  // The click arrives queued, and the list may have been rebuilt in the meantime, so the position
  // is checked again.
  if (index >= languages_.size()) return;
  // The name is passed by value; ApplyLanguage refills languages_, and a reference into it would
  // not survive that.
  ApplyLanguage(languages_[index].fileName);
  // Stored after the language has been applied, so a file that fails to load does not become the
  // setting.
  WriteConfigString("Main", "Language", currentLanguageFile_);
}

void TtesulTechVornSpline::ShowSplashInfo(const QString& text) {
  if (OnSplashInfo) OnSplashInfo(text);
}

}  // namespace vorn
