#include "app/program_lifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <exception>
#include <string>

#include "app/placeholder_picture.h"
#include "shell/config_store.h"
#include "shell/event_log.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/main_window.h"
#include "shell/gui/program_identity.h"
#include "shell/shell_folders.h"
#include "shell/temp_folder.h"

namespace vorn {

namespace {

constexpr int kLogRuleLength = 63;
constexpr int kPercentUnit = 1;

}  // namespace

ProgramLifecycle::ProgramLifecycle(TtesulTechVornSpline& window) : window_(window) {
  window_.OnSplashInfo = [this](const QString& text) {
    if (splash_ != nullptr && splash_->isVisible()) splash_->ShowInfo(text);
  };
  window_.OnSplashStep = [this] {
    if (splash_ != nullptr) splash_->SplashStep();
  };
  window_.OnAbout = [this] { AboutSubHelp1Click(); };
  window_.OnFormClose = [this] { return FormClose(); };
}

void ProgramLifecycle::FormCreate() {
  RunCommand(&window_, [this] {
    WriteStartLog();
    ShowSplash();
    window_.Document().SetOpen(false);
    SettleLocalMode();
    window_.LoadLanguageSetting();
    window_.ShowPage(kPageMain);
    LoadPlaceholder();
    SetResizePageDefaults();
    window_.LoadRecentFiles();
    window_.UpdateStatusLine();
  });
}

void ProgramLifecycle::WriteStartLog() {
  WriteLog(std::string(kLogRuleLength, '-'));
  WriteLog("Start");
  WriteLog(kApplicationTitle);
  WriteLog(std::string("Program version ") + kVersionText);
  WriteLog("Handle" + std::to_string(window_.winId()));
}

void ProgramLifecycle::ShowSplash() {
  splash_ = new TfrmAbout(&window_, AboutMode::Splash);
  splash_->show();
  splash_->repaint();
}

// A placeholder that cannot be written or read leaves the view empty; the
// program starts all the same.
void ProgramLifecycle::LoadPlaceholder() {
  const std::string path = GetProgramFolder() + kPlaceholderFileName;
  window_.ShowSplashInfo("Start program");
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    try {
      WritePlaceholderPicture(path);
    } catch (const std::exception& error) {
      WriteLog(error.what());
    }
  }
  if (!window_.Document().LoadImageFile(path)) window_.View().Clear();
  window_.Document().SetOpen(false);
}

void ProgramLifecycle::SetResizePageDefaults() {
  const MainPages& pages = window_.Pages();
  SizeModelHooks& sizeModel = window_.SizeModel();
  if (sizeModel.ApplyHeightLock) sizeModel.ApplyHeightLock(pages.cbAspectRatio->isChecked());
  pages.cbMeasure->setCurrentIndex(kPercentUnit);
  if (sizeModel.cbMeasureChange) sizeModel.cbMeasureChange();
}

bool ProgramLifecycle::FormClose() {
  if (!RunCommand(&window_, [this] { window_.Document().AskSaveBeforeExit(); })) return false;
  RunCommand(&window_, [] { CleanTempFolder(); });
  window_.FreeLanguage();
  RunCommand(&window_, [] { DeleteTodayLog(); });
  return true;
}

void ProgramLifecycle::AboutSubHelp1Click() {
  TfrmAbout about(&window_, AboutMode::About);
  about.exec();
}

}  // namespace vorn
