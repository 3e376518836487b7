// A fixture that points every shell folder at a fresh temporary tree, so a
// test sees a first start with an empty program folder and an empty profile.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/debug_channel.h"
#include "shell/event_log.h"
#include "shell/shell_folders.h"

namespace vorn::test {

class ShellFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    roots_ = {Folder("program"), Folder("config"), Folder("state"), Folder("tmp")};
    for (const auto* folder : {&roots_.program, &roots_.userConfig, &roots_.userState, &roots_.systemTemp}) {
      std::filesystem::create_directories(*folder);
    }
    SetShellFolderRoots(roots_);
    SetLocalMode(false);
    SetDebugSocketPath(Folder("vorn-debug.sock"));
  }

  void TearDown() override {
    ResetShellFolderRoots();
    SetLocalMode(false);
    SetLogClock({});
    SetDebugSocketPath({});
  }

  std::string Folder(const std::string& name) const { return base_.path().toStdString() + "/" + name; }

  const ShellFolderRoots& Roots() const { return roots_; }

 private:
  QTemporaryDir base_;
  ShellFolderRoots roots_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vorn::test
