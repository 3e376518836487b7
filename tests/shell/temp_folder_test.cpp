/*
 * Exercises the per-process temp folder against a real directory tree, with the system temp root
 * redirected by the base fixture. Each instance owns a folder under one shared root, named from
 * its user id and process id, so the tests build neighbours by forging those two values. They then
 * run creation, file deletion or cleanup and check on disk what went and what stayed.
 */
#include "shell/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/file_error.h"
#include "shell/shell_folders.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::WriteWholeFile;

// A process id that surely belongs to no running process: a child that has
// already been reaped.
pid_t DeadProcessId() {
  const pid_t child = ::fork();
  // The child leaves through _exit so that it runs no exit handlers and flushes no stdio buffers
  // inherited from the test runner.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class TempFolderTest : public test::ShellFoldersTest {
 protected:
  std::string Root() const { return Roots().systemTemp + "/vornResizer/"; }
  std::string OtherInstance(pid_t pid, uid_t uid = ::getuid()) const {
    return Root() + InstanceFolderName(uid, pid) + "/";
  }
  // The file sits one level down, so removing the folder takes a recursive delete.
  static void MakeHistory(const std::string& folder) {
    fs::create_directories(folder + "417/");
    WriteWholeFile(folder + "417/0.bmp", "snapshot");
  }
};

TEST_F(TempFolderTest, InstanceFolderIsPrivateAndInsideTheRoot) {
  const std::string folder = GetTempFolder();
  EXPECT_EQ(folder, OtherInstance(::getpid()));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(Root().c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_ISVTX) << "the shared root keeps other users' folders safe";
}

// The match ignores case and needs the dot: "x.bmp.old" goes, while "bmp" and "txtfile" stay.
TEST_F(TempFolderTest, FilesNamedBmpOrTxtAnywhereInTheNameAreDeleted) {
  const std::string folder = Folder("walk/");
  const struct {
    const char* name;
    bool deleted;
  } cases[] = {
      {"0.bmp", true},      {"PREVIEW.BMP", true},
      {"x.bmp.old", true},  {"notes.txt", true},
      {"log.TXT.gz", true}, {"sub/deep/1.bmp", true},
      {"keep.dat", false},  {"bmp", false},
      {"txtfile", false},   {"sub/deep/IMG-0A1B2C3D.tmp", false},
  };
  for (const auto& c : cases) {
    fs::create_directories(fs::path(folder + c.name).parent_path());
    WriteWholeFile(folder + c.name, "data");
  }
  DeleteTempFiles(folder);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder + c.name), !c.deleted) << c.name;
}

TEST_F(TempFolderTest, CleaningTheRootRemovesOnlyThisInstanceFolder) {
  const std::string mine = GetTempFolder();
  MakeHistory(mine);
  fs::create_directories(mine + "locked/");
  WriteWholeFile(mine + "locked/IMG-00000001.tmp", "pixels");
  // Without write permission on the directory, an ordinary user cannot unlink its entries, so
  // cleanup has to cope with that before it can empty the folder.
  fs::permissions(mine + "locked/", fs::perms::owner_read | fs::perms::owner_exec);
  // The parent process outlives this test, so its id stands for a running instance.
  const std::string running = OtherInstance(::getppid());
  MakeHistory(running);

  CleanTempFolder(GetTempRoot());
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(running + "417/0.bmp"));

  // The neighbour's folder must go first, since the root is removed only when empty.
  fs::remove_all(running);
  GetTempFolder();
  CleanTempFolder();
  EXPECT_FALSE(fs::exists(Root())) << "an empty root goes with the last instance";
}

TEST_F(TempFolderTest, LeftoversOfInstancesThatAreGoneAreRemoved) {
  const std::string gone = OtherInstance(DeadProcessId());
  const std::string running = OtherInstance(::getppid());
  // The process is dead here too, so the user id alone must protect this folder.
  const std::string otherUser = OtherInstance(DeadProcessId(), ::getuid() + 1);
  const std::string unrelated = Root() + "123456/";
  for (const auto& folder : {gone, running, otherUser, unrelated}) MakeHistory(folder);

  RemoveStaleInstanceFolders();
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(running + "417/0.bmp"));
  EXPECT_TRUE(fs::exists(otherUser + "417/0.bmp"));
  EXPECT_TRUE(fs::exists(unrelated + "417/0.bmp"));
}

TEST_F(TempFolderTest, LinksAreRemovedNeverFollowed) {
  const std::string outside = Folder("precious/");
  MakeHistory(outside);
  const std::string mine = GetTempFolder();
  fs::create_directory_symlink(outside, mine + "link");
  CleanTempFolder();
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(outside + "417/0.bmp"));

  fs::create_directory_symlink(outside, Folder("link-to-precious"));
  // The trailing slash makes path lookup resolve the link to its target, so the link has to be
  // detected despite it.
  CleanTempFolder(Folder("link-to-precious/"));
  EXPECT_TRUE(fs::exists(outside + "417/0.bmp"));
}

TEST_F(TempFolderTest, ATakenInstanceNameIsRefused) {
  fs::create_directories(Root());
  // The link occupies the exact name this process would use and leads to an existing directory, so
  // accepting it would put temp files outside the root.
  fs::create_directory_symlink(Folder(""), Root() + InstanceFolderName(::getuid(), ::getpid()));
  EXPECT_THROW(GetTempFolder(), FileAccessError);
}

}  // namespace
}  // namespace vorn
