// Start-up over the user's own text files as an editor or a crash may leave
// them: "main.conf" and "mru.dat" cut short, holding garbage, values longer
// than a read returns or stray carriage returns, and language files cut
// short or with a count that is not a number. The program always starts
// without an error, takes the default for what it cannot read, and every
// value the file held is still there afterwards.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program_lifecycle.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_pages.h"
#include "shell/gui/top_bar.h"
#include "shell/gui_test_support.h"
#include "shell/ini_file.h"
#include "shell/ini_text.h"

namespace vorn {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

// Where a damaged file lies.
enum class Damaged { UserStore, RecentFiles, ItalianLanguage };

// A case carries functions instead of finished bytes because the language cases are cut from the
// Italian file, which the test body reads only when it runs. The name serves twice, in failure
// messages and, with other characters replaced, in the test's own name.
struct DamagedCase {
  const char* name;
  Damaged file;
  // The file's bytes; for the language, made from the shipped Italian file.
  std::function<std::string(const std::string& italian)> bytes;
  // Beyond the common checks, what the started window must show.
  std::function<void(TtesulTechVornSpline& window)> check;
};

// The Recent files menu's captions, one per line.
std::string RecentCaptions(TtesulTechVornSpline& window) {
  // Joining the captions lets one comparison check their number, order and wording; a separator in
  // the menu would show up as an empty line.
  QStringList captions;
  for (const QAction* item : window.Menus().recentFilesSubFile->actions()) captions << item->text();
  return captions.join('\n').toStdString();
}

// One caption from the top bar and one from the Main page, so both places are checked for the
// default language.
void ShowsEnglish(TtesulTechVornSpline& window) {
  EXPECT_EQ(window.TopBar().EditMenu->text().toStdString(), "Edit");
  EXPECT_EQ(window.Pages().lblTitolo->text().toStdString(), "What do you want to do?");
}

// Builds one whole entry: number 1 and "/p/one.png" give section [1] with Filename=/p/one.png,
// Name=one.png and Count=1. A path without a slash would be its own name, since npos + 1 wraps to
// 0.
std::string MruEntry(int number, const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return "[" + std::to_string(number) + "]\nFilename=" + path + "\nName=" + name + "\nCount=1\n";
}

// With "/opt/" and the closing slash this comes to 3006 characters before the file name is added.
const std::string kLongFolder = "/opt/" + std::string(3000, 'p') + "/";

// The garbage case passes its length, 22, because it holds zero bytes and a plain C string would
// end at the first of them. The recent-files cases expect "[1]" before each name, even for the
// entry in section [3]: it matches the Count=1 that MruEntry writes, not the entry's position.
const DamagedCase kCases[] = {
    {"settings cut short in a key", Damaged::UserStore,
     [](const std::string&) { return std::string("[Info]\nLocal=0\n\n[Main]\nLangu"); }, ShowsEnglish},
    {"settings that are binary garbage", Damaged::UserStore,
     [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe=[\0]\n", 22); }, ShowsEnglish},
    {"settings whose lines end in two carriage returns", Damaged::UserStore,
     [](const std::string&) { return std::string("[Info]\nLocal=0\r\r\n[Main]\r\r\nLanguage=italian.lang\r\r\n"); },
     [](TtesulTechVornSpline& window) { EXPECT_EQ(window.TopBar().EditMenu->text().toStdString(), "Modifica"); }},
    {"settings with a language path longer than a read returns", Damaged::UserStore,
     [](const std::string&) { return "[Main]\nLanguage=" + kLongFolder + "italian.lang\n"; }, ShowsEnglish},
    {"settings with a carriage return inside a value", Damaged::UserStore,
     [](const std::string&) { return std::string("[Main]\nLanguage=ital\rian.lang\n"); }, ShowsEnglish},
    {"recent files cut short in the third entry", Damaged::RecentFiles,
     [](const std::string&) {
       // The list claims five entries but holds two whole ones; the third stops inside its key,
       // before any "=", and must add no caption.
       return "[MRU]\nCount=5\n" + MruEntry(1, "/p/one.png") + MruEntry(2, "/p/two.png") + "[3]\nFilena";
     },
     [](TtesulTechVornSpline& window) { EXPECT_EQ(RecentCaptions(window), "[1] one.png\n[1] two.png"); }},
    {"recent files whose count is not a number", Damaged::RecentFiles,
     [](const std::string&) {
       // All three entries must still be listed, so an unreadable count may not be taken as an
       // empty list.
       return "[MRU]\nCount=?\n" + MruEntry(1, "/p/one.png") + MruEntry(2, "/p/two.png") + MruEntry(3, "/p/three.png");
     },
     [](TtesulTechVornSpline& window) {
       EXPECT_EQ(RecentCaptions(window), "[1] one.png\n[1] two.png\n[1] three.png");
     }},
    {"recent files with an entry without its path", Damaged::RecentFiles,
     [](const std::string&) {
       // Entry 2 has a name and a count but no Filename. It is left out of the menu, and the walk
       // must go on past it to entry 3.
       return "[MRU]\nCount=3\n" + MruEntry(1, "/p/one.png") + "[2]\nName=lost.png\nCount=4\n" +
              MruEntry(3, "/p/three.png");
     },
     [](TtesulTechVornSpline& window) { EXPECT_EQ(RecentCaptions(window), "[1] one.png\n[1] three.png"); }},
    {"language cut short in the middle of a line", Damaged::ItalianLanguage,
     [](const std::string& italian) {
       std::size_t at = 0;
       for (int line = 0; line < 99; ++line) at = italian.find('\n', at) + 1;
       return italian.substr(0, at + 5);
     },
     [](TtesulTechVornSpline& window) {
       EXPECT_EQ(window.TopBar().EditMenu->text().toStdString(), "Modifica") << "the part before the cut applies";
       EXPECT_EQ(window.Pages().lblTitolo->text().toStdString(), "Cosa vuoi fare?");
       EXPECT_EQ(window.Pages().cbResizeMethod->itemText(0).toStdString(), "Nearest Filter")
           << "the part after it is English";
     }},
    {"language whose count is not a number", Damaged::ItalianLanguage,
     [](const std::string& italian) {
       // The search for the key starts at [Counter], so the same key in an earlier section is not
       // touched. Only the text up to the line break is replaced, which leaves the following lines
       // intact; if the key were missing, replace would throw and the test would fail.
       std::string damaged = italian;
       const std::string counted = "effectsMenuSubImage=";
       const auto at = damaged.find(counted, damaged.find("[Counter]"));
       damaged.replace(at, damaged.find('\n', at) - at, counted + "five");
       return damaged;
     },
     [](TtesulTechVornSpline& window) {
       // The sub-item keeps its English caption while the Edit menu is still translated, so one
       // bad count does not discard the whole language file.
       EXPECT_EQ(window.Menus().sharpenSubEffects->text().toStdString(), "Tune Sharp") << "no sub-item is walked";
       EXPECT_EQ(window.TopBar().EditMenu->text().toStdString(), "Modifica");
     }},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of DamagedCase;
// without it a failure would print the raw bytes of the structure.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// Every (section, key) the text names, with the value a read finds for it.
std::vector<std::pair<std::pair<std::string, std::string>, std::string>> Entries(const std::string& bytes) {
  // The lines supply only the names; the values come from FindIniValue, the same lookup used on
  // the file afterwards. A key given twice therefore yields the same value both times, and a line
  // without "=", such as the cut "Langu", yields nothing.
  const IniText text = ParseIniText(bytes);
  std::vector<std::pair<std::pair<std::string, std::string>, std::string>> entries;
  std::string section;
  for (const std::string& line : text.lines) {
    if (line.starts_with('[')) section = line.substr(1, line.find(']') - 1);
    const auto equals = line.find('=');
    if (line.starts_with('[') || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (auto value = FindIniValue(text, section, key)) entries.push_back({{section, key}, *value});
  }
  return entries;
}

class DamagedFileAtStart : public test::MainWindowTest, public ::testing::WithParamInterface<DamagedCase> {
 protected:
  std::string PathOf(Damaged file) const {
    switch (file) {
      case Damaged::UserStore: return UserConfigFile();
      case Damaged::RecentFiles: return Roots().userConfig + "/Tesul Tech Resizer/etc/mru.dat";
      case Damaged::ItalianLanguage: return LanguageFile("italian.lang");
    }
    return {};
  }
};

// The files must be in place before FormCreate runs the start-up. Cases that do not damage the
// settings get a valid store naming Italian, and the shipped language file is read before the
// damaged bytes can replace it.
TEST_P(DamagedFileAtStart, StartsWithTheDefaultsAndKeepsWhatTheFileHeld) {
  const DamagedCase& c = GetParam();
  std::filesystem::create_directories(Roots().userConfig + "/Tesul Tech Resizer/etc");
  if (c.file != Damaged::UserStore) WriteWholeFile(UserConfigFile(), "[Main]\nLanguage=italian.lang\n");
  const std::string path = PathOf(c.file);
  const std::string bytes = c.bytes(ReadWholeFile(LanguageFile("italian.lang")));
  WriteWholeFile(path, bytes);

  ProgramLifecycle lifecycle(*window);
  lifecycle.FormCreate();

  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  // isVisibleTo asks whether the label would show if the window did, so the window itself need not
  // be on screen.
  EXPECT_TRUE(window->Pages().lblTitolo->isVisibleTo(window.get())) << "the Main page is up";
  c.check(*window);
  const std::string after = ReadWholeFile(path);
  // Values are compared, not whole files, so start-up may add keys or rewrite lines as long as
  // each value held before still reads the same.
  for (const auto& [name, value] : Entries(bytes)) {
    const auto now = FindIniValue(ParseIniText(after), name.first, name.second);
    EXPECT_TRUE(now && *now == value) << "[" << name.first << "] " << name.second << " was '" << value << "', now "
                                      << now.value_or("gone");
  }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedFileAtStart, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must stay distinct after the change: "settings cut short in a
                           // key" becomes "settings_cut_short_in_a_key".
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

using DamagedRecentFiles = test::MainWindowTest;

// The next file opened after a damaged list joins the entries that were
// still in it; none of them is written over.
TEST_F(DamagedRecentFiles, TheNextFileOpenedJoinsTheEntriesStillInTheList) {
  std::filesystem::create_directories(Roots().userConfig + "/Tesul Tech Resizer/etc");
  WriteWholeFile(Roots().userConfig + "/Tesul Tech Resizer/etc/mru.dat",
                 "[MRU]\nCount=many\n" + MruEntry(1, "/p/one.png") + MruEntry(2, "/p/two.png"));
  ProgramLifecycle lifecycle(*window);
  lifecycle.FormCreate();
  // The answer for the file prompt has to be set before OpenWithDialog asks for it.
  prompts.fileToOpen = Picture("three.ppm");
  window->OpenWithDialog();
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  // The new file comes last, after both old entries, although "many" gives no position to continue
  // from.
  EXPECT_EQ(RecentCaptions(*window), "[1] one.png\n[1] two.png\n[1] three.ppm");
}

}  // namespace
}  // namespace vorn
