/*
 * Checks how settings are read from and written to text files made of sections and keys, including
 * the exact bytes left on disk. A test usually puts known text into a file in the fixture's
 * folder, lets IniFile read or change it, and compares the value or the whole file. Most calls use
 * a fresh IniFile, so the file itself is the only state carried from one call to the next. The
 * last test needs no file: it parses text, sets a value and serializes the result in memory.
 */
#include "shell/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>

#include "shell/file_error.h"
#include "shell/ini_text.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

class IniFileTest : public test::ShellFoldersTest {
 protected:
  std::string Path() const { return Folder("settings.ini"); }
  // Builds a new object for each call, so a value read back has to come from the file and not from
  // something remembered by the writer.
  IniFile Ini() const { return IniFile(Path()); }
};

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
  // The second section holds the same key with another value, so a search that ignored the section
  // would not go unnoticed.
  WriteWholeFile(Path(), "[IMageMenu]\nopenSubFile=Apri\n[Other]\nopenSubFile=wrong\n");
  const struct {
    const char* section;
    const char* key;
  } spellings[] = {{"IMageMenu", "openSubFile"}, {"imagemenu", "OPENSUBFILE"}, {"ImageMenu", "OpenSubFile"}};
  for (const auto& s : spellings) {
    EXPECT_EQ(Ini().ReadString(s.section, s.key, "default"), "Apri") << s.section << "." << s.key;
  }
  // A write finds the existing entry in the same way and replaces only its value: the section and
  // key keep the spelling they have in the file, and no second entry appears.
  Ini().WriteString("IMAGEMENU", "OPENSUBFILE", "Open");
  EXPECT_EQ(ReadWholeFile(Path()), "[IMageMenu]\nopenSubFile=Open\n[Other]\nopenSubFile=wrong\n");
}

// A key with nothing after the equals sign exists and reads as empty text, not as the default.
// Blanks around key and value are dropped while those inside the value stay, and a missing file
// counts as one without keys.
TEST_F(IniFileTest, DefaultOnlyWhenTheKeyIsAbsent) {
  WriteWholeFile(Path(), "[Folder]\nload=\nspaced =  value with blanks  \n");
  EXPECT_EQ(Ini().ReadString("Folder", "load", "/home/pictures"), "");
  EXPECT_EQ(Ini().ReadString("Folder", "spaced", "x"), "value with blanks");
  EXPECT_EQ(Ini().ReadString("Folder", "missing", "fallback"), "fallback");
  EXPECT_EQ(Ini().ReadString("NoSuchSection", "load", "fallback"), "fallback");
  EXPECT_TRUE(Ini().ValueExists("Folder", "load"));
  EXPECT_FALSE(Ini().ValueExists("Folder", "missing"));
  EXPECT_EQ(IniFile(Folder("missing.ini")).ReadString("Folder", "load", "fallback"), "fallback");
}

// The limit counts characters, not bytes: 2047 accented letters take 4094 bytes, and the cut must
// not split one of them. A default that is too long is shortened in the same way.
TEST_F(IniFileTest, ReadsAreCappedAt2047Characters) {
  const std::string ascii(3000, 'a');
  const std::string accented = [] {
    std::string text;
    for (int i = 0; i < 2100; ++i) text += "\xC3\xA9";  // U+00E9, two bytes each
    return text;
  }();
  Ini().WriteString("Long", "ascii", ascii);
  Ini().WriteString("Long", "accented", accented);
  EXPECT_EQ(Ini().ReadString("Long", "ascii", ""), std::string(2047, 'a'));
  EXPECT_EQ(Ini().ReadString("Long", "accented", ""), accented.substr(0, 2 * 2047));
  EXPECT_EQ(Ini().ReadString("Long", "absent", ascii).size(), 2047u);
  EXPECT_EQ(Ini().ReadString("Long", "short", "abc"), "abc");
}

TEST_F(IniFileTest, IntegersAcceptHexAndFallBackForNonNumbers) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"0x1F", 31},
      {"0XfF", 255},
      {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", -99},
      {"abc", -99},
      {"", -99},
      {"12abc", -99},
      {"0x", -99},
      {"0xG1", -99},
      {"1.5", -99},
      {"  9  ", 9},
  };
  for (const auto& c : cases) {
    Ini().WriteString("Numbers", "value", c.text);
    EXPECT_EQ(Ini().ReadInteger("Numbers", "value", -99), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(Ini().ReadInteger("Numbers", "absent", -99), -99);
  Ini().WriteInteger("Numbers", "written", -120);
  EXPECT_EQ(Ini().ReadString("Numbers", "written", ""), "-120");
}

TEST_F(IniFileTest, WritingOneKeyLeavesEveryOtherLineAlone) {
  const std::string original =
      "; translator notes\r\n"
      "[Main]\r\n"
      "Name = Italiano\r\n"
      "\r\n"
      "[tsMain]\r\n"
      "lblSave=Salva\r\n"
      "  lblOpenAnImage  =  Apri  \r\n"
      "a line without equals\r\n"
      "\r\n"
      "[Counter]\r\n"
      "pFileMenu=-1\r\n";
  WriteWholeFile(Path(), original);

  // A changed line is written anew as key=value: the blanks around it go, but the key keeps the
  // file's spelling.
  Ini().WriteString("tsmain", "LBLOPENANIMAGE", "Apri un'immagine");
  // A new key goes after the last key of its section, which puts it before the line without an
  // equals sign.
  Ini().WriteString("tsMain", "lblResize", "Ridimensiona");
  // A new section goes to the end, after a blank line, and uses the line ends the file already
  // has.
  Ini().WriteString("ImageTitle", "Preview zoom", "Zoom:");

  EXPECT_EQ(ReadWholeFile(Path()),
            "; translator notes\r\n"
            "[Main]\r\n"
            "Name = Italiano\r\n"
            "\r\n"
            "[tsMain]\r\n"
            "lblSave=Salva\r\n"
            "lblOpenAnImage=Apri un'immagine\r\n"
            "lblResize=Ridimensiona\r\n"
            "a line without equals\r\n"
            "\r\n"
            "[Counter]\r\n"
            "pFileMenu=-1\r\n"
            "\r\n"
            "[ImageTitle]\r\n"
            "Preview zoom=Zoom:\r\n");
}

TEST_F(IniFileTest, AWriteIsSeenAtOnceByAnotherReader) {
  const IniFile writer(Path());
  // Both objects exist before the file does, and the reader has already looked once when the first
  // write comes. The second write would expose a reader that kept the values of its first
  // successful read.
  const IniFile reader(Path());
  EXPECT_EQ(reader.ReadString("MRU", "Count", "none"), "none");
  writer.WriteInteger("MRU", "Count", 3);
  EXPECT_EQ(reader.ReadInteger("MRU", "Count", 0), 3);
  writer.WriteInteger("MRU", "Count", 4);
  EXPECT_EQ(reader.ReadInteger("MRU", "Count", 0), 4);
}

TEST_F(IniFileTest, FailedWritesRaiseUnableToWriteAndChangeNothing) {
  const std::string inMissingFolder = Folder("no/such/folder/main.conf");
  try {
    IniFile(inMissingFolder).WriteString("Info", "Local", "0");
    FAIL() << "no error raised";
  } catch (const FileAccessError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + inMissingFolder);
  }
  // The missing parent folders must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(inMissingFolder));

  // Entries that would break the file's lines are refused, not written.
  WriteWholeFile(Path(), "[A]\nk=v\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } unstorable[] = {{"A", "k", "two\nlines"}, {"A", "k=x", "v"}, {"A]", "k", "v"}, {"A", "[k", "v"}, {"", "k", "v"}};
  for (const auto& u : unstorable) {
    EXPECT_THROW(Ini().WriteString(u.section, u.key, u.value), FileAccessError) << u.section << "/" << u.key;
  }
  EXPECT_EQ(ReadWholeFile(Path()), "[A]\nk=v\n");

  // A name that is a folder cannot be read, so it must not be replaced.
  std::filesystem::create_directory(Folder("folder.ini"));
  EXPECT_THROW(IniFile(Folder("folder.ini")).WriteString("A", "k", "v"), FileAccessError);
  EXPECT_TRUE(std::filesystem::is_directory(Folder("folder.ini")));
}

// Reading back what a file holds must work where the file may only be
// read: a write of the value already there does not touch the file at all.
TEST_F(IniFileTest, WriteThatChangesNothingLeavesTheFileAlone) {
  WriteWholeFile(Path(), "[Main]\r\nName = English \r\n");
  // A new file put in the place of the old one has another inode number, even if its bytes are the
  // same.
  const auto inode = [this] {
    struct stat info {};
    ::stat(Path().c_str(), &info);
    return info.st_ino;
  };
  const auto before = inode();
  Ini().WriteString("MAIN", "name", "English");
  // Values are compared without their outer blanks, so this too counts as already present.
  Ini().WriteString("Main", "Name", "  English");
  EXPECT_EQ(ReadWholeFile(Path()), "[Main]\r\nName = English \r\n");
  EXPECT_EQ(inode(), before) << "not even rewritten with the same bytes";
  Ini().WriteString("Main", "Name", "Inglese");
  EXPECT_EQ(ReadWholeFile(Path()), "[Main]\r\nName=Inglese\r\n");

  // This variant reports the result as a bool where WriteString would throw.
  EXPECT_TRUE(Ini().TryWriteString("Main", "Added", "1"));
  EXPECT_FALSE(IniFile(Folder("no/such/folder/x.lang")).TryWriteString("Main", "Added", "1"));
}

TEST(IniText, KeepsLineEndsAndByteOrderMark) {
  const struct {
    std::string original;
    std::string expected;
  } cases[] = {
      {"", "[S]\nk=v\n"},
      {"[S]\r\nother=1", "[S]\r\nother=1\r\nk=v\r\n"},
      {"\xEF\xBB\xBF[S]\nk=old\n", "\xEF\xBB\xBF[S]\nk=v\n"},
  };
  for (const auto& c : cases) {
    IniText text = ParseIniText(c.original);
    SetIniValue(text, "S", "k", "v");
    EXPECT_EQ(SerializeIniText(text), c.expected);
  }
}

}  // namespace
}  // namespace vorn
