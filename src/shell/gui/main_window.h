// TtesulTechVornSpline: the main window, the only window open for the whole
// run.
//
// Draws its own frame: the top bar (caption strip and menu strip), the
// command pages in the left column, and on the right the zoom bar, the image
// view and the bottom bar with the status line. Owns the image document,
// the recent-files list and the language text source. Every command runs
// through RunCommand, so an error ends that command, is shown in the
// default error display, and the program goes on.
//
// Start-up, the splash window, the About box and shut-down belong to the
// program (src/app); the window reaches them through the hooks below.
// User-interface thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gui/language_list.h"
#include "shell/gui/main_menus.h"
#include "shell/gui/main_pages.h"
#include "shell/gui/menu_localiser.h"
#include "shell/gui/recent_files.h"

namespace vorn {

class BottomBarWidget;
class CommandLock;
class DocumentPrompts;
class ImageDocument;
class TImageView;
class TopBarWidget;
class TVornResource;
class WindowDragger;
class ZoomBarWidget;

// The Resize page's size model, installed by the resize code; the defaults
// show the picture's size and the unit names.
struct SizeModelHooks {
  std::function<void()> ShowTargetSize;
  std::function<void()> cbMeasureChange;
  std::function<void(bool locked)> ApplyHeightLock;
};

class TtesulTechVornSpline : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 810;
  static constexpr int kDesignHeight = 613;
  static constexpr int kMinimumWidth = 800;
  static constexpr int kMinimumHeight = 400;
  static constexpr int kLeftColumnWidth = 304;
  static constexpr int kZoomBarHeight = 32;

  explicit TtesulTechVornSpline(QWidget* parent = nullptr);
  ~TtesulTechVornSpline() override;

  // --- window services ---
  void ShowPage(int index);
  int ActivePage() const;
  // The caption, the Resize page's size fields and the status line.
  void RefreshView();
  // "<w> pixel x <h> pixel [Dpi:<x> x <y>]".
  void UpdateStatusLine();
  // Locks (false) or unlocks the page control, the menu strip, its titles
  // and buttons; zoom, view, undo and redo stay usable.
  void SetCommandsEnabled(bool enabled);
  bool CommandsEnabled() const { return commandsEnabled_; }
  void CentreOnScreen();
  SizeModelHooks& SizeModel() { return sizeModel_; }
  // The one lock of the window's background work (resize, edits, batch):
  // while it is held the commands are disabled, and undo, redo, drops and
  // closing wait for the work to end.
  CommandLock& Lock() { return *lock_; }

  // --- localisation ---
  void ApplyLanguage(std::string fileName);
  void BuildLanguageMenu();
  // Applies the stored language, then the splash step.
  void LoadLanguageSetting();
  void selectLanguageClick(std::size_t index);
  const std::string& CurrentLanguageFile() const { return currentLanguageFile_; }
  const std::vector<LanguageEntry>& Languages() const { return languages_; }
  // The current language's text, the default while there is none.
  QString ReadText(std::string_view section, std::string_view key, const QString& defaultText) const;
  TVornResource* Resource() const { return resource_.get(); }
  void FreeLanguage();

  // --- image document ---
  ImageDocument& Document() { return *document_; }
  TImageView& View() { return *view_; }
  // Replaces the question boxes and file dialogs (tests).
  void SetPrompts(DocumentPrompts& prompts);
  void OpenWithDialog();
  void OpenDroppedFiles(const QStringList& files);
  void OpenRecentFile(std::size_t index);
  void LoadRecentFiles();
  void AddRecentFile();
  const RecentFileList& RecentFiles() const { return recentFiles_; }
  void UndoClick();
  void RedoClick();

  // --- hooks of the program ---
  void ShowSplashInfo(const QString& text);
  std::function<void(const QString&)> OnSplashInfo;
  std::function<void()> OnSplashStep;
  std::function<void()> OnAbout;
  // Runs when the window closes; false keeps it open.
  std::function<bool()> OnFormClose;
  std::string HomePageAddress;

  // --- parts ---
  TopBarWidget& TopBar() { return *topBar_; }
  BottomBarWidget& BottomBar() { return *bottomBar_; }
  ZoomBarWidget& ZoomBar() { return *zoomBar_; }
  const MainPages& Pages() const { return pages_; }
  const MainMenus& Menus() const { return menus_; }
  // Where the drop-down menu of a title opens, in screen coordinates.
  QPoint MenuPosition(const QWidget& title) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void ConnectNavigation();
  void ConnectMenus();
  void ConnectDocumentCommands();
  void ConnectChrome();
  void InstallDefaultSizeModel();
  void Command(const std::function<void()>& command);
  void PopupMenu(QWidget& title, QMenu& menu);
  void ApplyPageTexts();
  void ApplyListTexts();
  void LocaliseMenuTitles();
  bool LoadAndRecord(const std::string& path, bool addToRecent);
  void imgCaptionMouseDown(const QPoint& globalPosition);
  void imgResizeMouseDown(const QPoint& globalPosition);
  void btnMaximizeClick();
  void FormResize();

  TopBarWidget* topBar_;
  BottomBarWidget* bottomBar_;
  ZoomBarWidget* zoomBar_;
  TImageView* view_;
  MainPages pages_;
  MainMenus menus_;
  std::unique_ptr<DocumentPrompts> dialogPrompts_;
  std::unique_ptr<ImageDocument> document_;
  std::unique_ptr<WindowDragger> dragger_;
  std::unique_ptr<TVornResource> resource_;
  std::string currentLanguageFile_;
  std::vector<LanguageEntry> languages_;
  RecentFileList recentFiles_;
  SizeModelHooks sizeModel_;
  CommandLock* lock_;
  bool commandsEnabled_ = true;
  bool inFormResize_ = false;
};

}  // namespace vorn
