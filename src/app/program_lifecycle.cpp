#include "app/program_lifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>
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

bool TryWritePlaceholder(const std::string& path) {
  try {
    WritePlaceholderPicture(path);
    return true;
  } catch (const std::exception& error) {
    WriteLog(error.what());
    return false;
  }
}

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

// Every step runs even when an earlier one failed, so that one file the
// system refuses never leaves the splash up or the window half built; the
// failures are shown together once the splash is on its way out.
void ProgramLifecycle::FormCreate() {
  QStringList failures;
  const auto step = [&failures](const std::function<void()>& run) {
    const std::optional<QString> failure = CatchCommandError(run);
    if (failure && !failures.contains(*failure)) failures << *failure;
  };
  step([this] { WriteStartLog(); });
  ShowSplash();
  window_.Document().SetOpen(false);
  step([] { SettleLocalMode(); });
  step([this] { window_.LoadLanguageSetting(); });
  step([this] { window_.ShowPage(kPageMain); });
  step([this] { LoadPlaceholder(); });
  step([this] { SetResizePageDefaults(); });
  step([this] { window_.LoadRecentFiles(); });
  step([this] { window_.UpdateStatusLine(); });
  if (splash_ != nullptr && !splash_->Timer->isActive()) splash_->SplashStep();
  if (!failures.isEmpty()) ShowDefaultError(&window_, failures.join('\n'));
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

// The placeholder lives beside the program; where the program folder takes
// no new files (a system-wide install that does not ship it), it is drawn
// into the user's own state folder instead. One that can be neither written
// nor read leaves the view empty; the program starts all the same.
void ProgramLifecycle::LoadPlaceholder() {
  window_.ShowSplashInfo("Start program");
  std::string path = GetProgramFolder() + kPlaceholderFileName;
  if (!QFileInfo::exists(QString::fromStdString(path)) && !TryWritePlaceholder(path)) {
    EnsureFolder(GetUserStateFolder());
    path = GetUserStateFolder() + kPlaceholderFileName;
    if (!QFileInfo::exists(QString::fromStdString(path))) TryWritePlaceholder(path);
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
