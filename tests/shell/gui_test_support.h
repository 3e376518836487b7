// Support for the offscreen GUI tests: one QApplication for the whole run,
// a fixture with fresh folders (the language files copied beside the
// "program"), scripted answers to the document's questions and dialogs,
// captured error displays, and small picture files.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pool_drain.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/document_prompts.h"
#include "shell/gui/main_window.h"
#include "shell_test_folders.h"

namespace vorn::test {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "shell_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// Answers the document's questions from a script and records them.
class TScriptedPrompts : public DocumentPrompts {
 public:
  bool AskYesNo(const QString& text) override {
    yesNoQuestions.push_back(text);
    return answerYes;
  }
  bool AskOkCancel(const QString& text) override {
    okCancelQuestions.push_back(text);
    return answerOk;
  }
  std::string ChooseOpenFile(const std::string& initialFolder) override {
    openFolders.push_back(initialFolder);
    return fileToOpen;
  }
  std::string ChooseSaveFile(const SaveRequest& request, TIOParamsVals& params) override {
    saveRequests.push_back(request);
    if (advanced) advanced(params);
    return fileToSave;
  }

  bool answerYes = false;
  bool answerOk = true;
  std::string fileToOpen;
  std::string fileToSave;
  std::function<void(TIOParamsVals&)> advanced;
  std::vector<QString> yesNoQuestions;
  std::vector<QString> okCancelQuestions;
  std::vector<std::string> openFolders;
  std::vector<SaveRequest> saveRequests;
};

// A binary PPM whose pixel (x, y) is `colour(x, y)` as 0xRRGGBB.
inline void WritePpm(const std::string& path, int width, int height, const std::function<unsigned(int, int)>& colour) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned rgb = colour(x, y);
      out.put(static_cast<char>(rgb >> 16)).put(static_cast<char>(rgb >> 8)).put(static_cast<char>(rgb));
    }
  }
}

inline void WritePpm(const std::string& path, int width, int height, unsigned rgb = 0x336699) {
  WritePpm(path, width, height, [rgb](int, int) { return rgb; });
}

// A fresh first start: empty profile, the shipped language files in the
// program folder, errors captured instead of shown.
class GuiTest : public ShellFoldersTest {
 protected:
  void SetUp() override {
    ShellFoldersTest::SetUp();
    Application();
    std::filesystem::copy(std::string(VORN_SOURCE_DIR) + "/language", LanguageFolder());
    SetErrorDisplay([this](QWidget*, const QString& message) { errors.push_back(message); });
  }

  void TearDown() override {
    SetErrorDisplay({});
    ShellFoldersTest::TearDown();
  }

  std::string ProgramFile(const std::string& name) const { return Roots().program + "/" + name; }
  std::string LanguageFolder() const { return Roots().program + "/language"; }
  std::string LanguageFile(const std::string& name) const { return LanguageFolder() + "/" + name; }
  std::string UserConfigFile() const { return Roots().userConfig + "/Tesul Tech Resizer/etc/main.conf"; }

  std::vector<QString> errors;
};

// GuiTest with a main window that answers through TScriptedPrompts.
class MainWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    window = std::make_unique<TtesulTechVornSpline>();
    window->SetPrompts(prompts);
  }

  void TearDown() override {
    window.reset();
    GuiTest::TearDown();
  }

  // A picture file in the test folder, `width` x `height`.
  std::string Picture(const std::string& name, int width = 6, int height = 4, unsigned rgb = 0x336699) {
    const std::string path = Folder(name);
    WritePpm(path, width, height, rgb);
    return path;
  }

  TScriptedPrompts prompts;
  std::unique_ptr<TtesulTechVornSpline> window;
};

}  // namespace vorn::test
