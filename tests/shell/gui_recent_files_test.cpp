// The recent-files list and "mru.dat".
#include <filesystem>

#include "gui_test_support.h"
#include "shell/gui/recent_files.h"
#include "shell/ini_file.h"

namespace vorn {
namespace {

using test::WriteWholeFile;

// Captions flattens the list into one string per entry in the order of Entries(), so one
// comparison covers order, open count and shown name together.
class RecentFilesTest : public test::ShellFoldersTest {
 protected:
  QStringList Captions(const RecentFileList& list) {
    QStringList captions;
    for (const RecentFile& entry : list.Entries()) captions << RecentFileList::Caption(entry);
    return captions;
  }
};

TEST_F(RecentFilesTest, SameFileTwiceIsOneEntryCountedTwice) {
  RecentFileList list;
  list.Add("/pictures/Holiday.JPG");
  list.Add("/pictures/other.png");
  list.Add("/pictures/Holiday.JPG");
  // Opening a file again raises its count but does not move it: holiday.jpg was added first and
  // third, and still stands ahead of other.png.
  EXPECT_EQ(Captions(list), QStringList({"[2] holiday.jpg", "[1] other.png"}));
}

TEST_F(RecentFilesTest, CaseSensitiveNamesAreTwoFiles) {
  const std::string upper = Folder("Case.JPG");
  const std::string lower = Folder("case.jpg");
  // Both files must exist with their own contents, which needs a file system that tells case
  // apart; on one that ignores it the second write would replace the first.
  WriteWholeFile(upper, "first");
  WriteWholeFile(lower, "second");
  RecentFileList list;
  list.Add(upper);
  list.Add(lower);
  list.Add(upper);
  ASSERT_EQ(list.Entries().size(), 2u);
  // The captions show the same name for both files, so only fileName proves which entry is which.
  EXPECT_EQ(list.Entries()[0].fileName, upper);
  EXPECT_EQ(list.Entries()[1].fileName, lower);
  EXPECT_EQ(Captions(list), QStringList({"[2] case.jpg", "[1] case.jpg"})) << "captions stay in small letters";
}

// Where both spellings lead to one file (here a link stands in for a
// case-insensitive file system), they are one entry that keeps the spelling
// it was last opened by.
TEST_F(RecentFilesTest, SpellingsOfOneFileAreOneEntry) {
  const std::string file = Folder("sea.png");
  const std::string shouted = Folder("SEA.PNG");
  WriteWholeFile(file, "picture");
  std::filesystem::create_symlink(file, shouted);
  RecentFileList list;
  list.Add(shouted);
  // The second spelling replaces the first while the count carries on, giving [2] under the
  // lower-case name.
  list.Add(file);
  ASSERT_EQ(list.Entries().size(), 1u);
  EXPECT_EQ(Captions(list), QStringList({"[2] sea.png"}));
  EXPECT_EQ(list.Entries()[0].fileName, file);
}

TEST_F(RecentFilesTest, TenFilesKeepTheLastNine) {
  RecentFileList list;
  for (int i = 1; i <= 10; ++i) list.Add("/p/file" + std::to_string(i) + ".bmp");
  ASSERT_EQ(list.Entries().size(), 9u);
  // Entries run from oldest to newest, so the tenth Add pushes out file1 and the list starts at
  // file2.
  EXPECT_EQ(list.Entries().front().name, "file2.bmp");
  EXPECT_EQ(list.Entries().back().name, "file10.bmp");
  // The test calls no save: Add itself has written the file. The fallback -1 tells a missing key
  // from a real count.
  EXPECT_EQ(IniFile(RecentFileList::MruFile()).ReadInteger("MRU", "Count", -1), 9);
}

TEST_F(RecentFilesTest, FileHoldsCountNamesAndPaths) {
  RecentFileList list;
  list.Add("/p/A.ppm");
  list.Add("/p/b.ppm");
  const IniFile mru(RecentFileList::MruFile());
  EXPECT_EQ(mru.ReadInteger("MRU", "Count", -1), 2);
  // Sections are numbered from 1 in list order. Filename keeps the spelling it was opened by,
  // while Name is in small letters.
  EXPECT_EQ(mru.ReadString("1", "Filename", ""), "/p/A.ppm");
  EXPECT_EQ(mru.ReadString("1", "Name", ""), "a.ppm");
  EXPECT_EQ(mru.ReadInteger("2", "Count", -1), 1);
  RecentFileList reread;
  reread.Load();
  EXPECT_EQ(Captions(reread), Captions(list));
}

struct CountCase {
  const char* count;
  std::size_t entries;
};

TEST_F(RecentFilesTest, CountsOutsideTheRoomAreClampedAndAMissingFileIsEmpty) {
  RecentFileList list;
  list.Load();
  EXPECT_TRUE(list.Entries().empty());
  // A count that is not a number is a damaged one: the list is the entries
  // still in the file, as far as the room goes.
  for (const CountCase c : {CountCase{"50", 9}, CountCase{"-3", 0}, CountCase{"0x4", 4}, CountCase{"many", 9}}) {
    SCOPED_TRACE(c.count);
    std::string text = std::string("[MRU]\nCount=") + c.count + "\n";
    // Twelve sections are more than the nine places, so either the count or the room sets the
    // limit: 50 stops at 9, 0x4 is read as hexadecimal 4, and -3 gives none.
    for (int i = 1; i <= 12; ++i) {
      text += "[" + std::to_string(i) + "]\nFilename=/p/" + std::to_string(i) + ".png\nName=" + std::to_string(i) +
              ".png\nCount=70000\n";
    }
    WriteWholeFile(RecentFileList::MruFile(), text);
    // The same list is loaded for each case, so Load must replace what it held: the -3 case
    // follows one that left nine entries.
    list.Load();
    EXPECT_EQ(list.Entries().size(), c.entries);
    // The -3 case leaves the list empty, where reading entry 0 would be out of range. Elsewhere
    // 70000 is clamped to 65535, not wrapped to 4464.
    if (!list.Entries().empty()) {
      EXPECT_EQ(list.Entries()[0].count, 65535) << "counts stay in 16 bits";
    }
  }
}

}  // namespace
}  // namespace vorn
