// Localisation: the lookup rules, applying a language file to the main
// window, files that fill themselves, the Language menu and its choice.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include "gui_test_support.h"
#include "shell/gui/image_document.h"
#include "shell/gui/language_list.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_pages.h"
#include "shell/gui/menu_localiser.h"
#include "shell/gui/top_bar.h"
#include "shell/gui/vorn_resource.h"
#include "shell/gui/zoom_bar.h"
#include "shell/ini_file.h"
#include "shell/ini_text.h"

namespace vorn {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

// Checks translation from both ends: what the widgets show after ApplyLanguage and what the
// language file holds afterwards. A key found in the file replaces a text; for most keys a missing
// one leaves the text alone and writes it into the file, so reading can change the file. The first
// two tests try this rule on a bare file, the others through a main window. Each test gets its own
// copy of the language folder and may change it freely. Some texts are looked up only when a page
// is shown or a question asked, so checks of a whole file must trigger those too.
class LanguageTest : public test::MainWindowTest {
 protected:
  // Opens the file anew on each call, so it sees what the window has just written. The fallback
  // "<absent>" tells a missing key from one that is present but empty.
  std::string Value(const std::string& file, const std::string& section, const std::string& key) {
    return IniFile(file).ReadString(section, key, "<absent>");
  }

  // Every "section.key" in a file.
  QSet<QString> Keys(const std::string& file) {
    // A set drops order and repeats, so two files compare equal when they offer the same keys,
    // whatever their values or layout.
    QSet<QString> keys;
    QString section;
    for (const std::string& line : ParseIniText(ReadWholeFile(file)).lines) {
      const QString text = QString::fromStdString(line).trimmed();
      // Names are put in small letters because lookups disregard case. "[Title]" has 7 characters,
      // so mid(1, 5) gives "title", and a following "Main=Inizio" is stored as "title.main".
      if (text.startsWith('[')) section = text.mid(1, text.size() - 2).toLower();
      // Cuts at the first '=' only, so a value may itself contain one.
      if (text.contains('=')) keys << section + "." + text.section('=', 0, 0).toLower();
    }
    return keys;
  }

  // Shows every page and asks every question once, so that the texts read
  // only when shown are read too.
  void ReadEveryShownText() {
    for (int page : {kPageMain, kPageResize, kPageOptions, kPageSharp, kPageBlur, kPageRotate}) window->ShowPage(page);
    // The default "text" is a marker: if a language file lacked one of these keys, the lookup
    // would write it there, and a before and after comparison of the file would show it.
    for (const char* key : {"FileExists", "DoYouWantToSaveBeforeClosing", "DoYouWantToSaveBeforeExit", "WorkDone"}) {
      window->ReadText("Dialogs", key, "text");
    }
    window->ShowPage(kPageMain);
  }
};

// Covers the three states of a key: a value, the "$$$$" placeholder that counts as missing, and an
// empty value that counts as present.
TEST(VornResourceTest, ReadTextTreatsDollarsAsMissingAndWritesTheDefault) {
  QTemporaryDir folder;
  const std::string file = folder.path().toStdString() + "/x.lang";
  WriteWholeFile(file, "[Title]\nMain=Inizio\nResize=$$$$\nEmpty=\n");
  const TVornResource resource(file);
  EXPECT_EQ(resource.ReadText("Title", "Main", "What"), "Inizio");
  EXPECT_EQ(resource.ReadText("Title", "Resize", "Resize an image"), "Resize an image");
  EXPECT_EQ(resource.ReadText("Title", "Empty", "not used"), "") << "a present empty value is a text";
  // Section and key are given in another case than the file and the later check use; both must
  // still meet in the one [Title] section.
  EXPECT_EQ(resource.ReadText("title", "ROTATE", "Rotate the image"), "Rotate the image");
  // Opened only after the lookups, so that it reads the defaults they wrote back.
  const IniFile ini(file);
  EXPECT_EQ(ini.ReadString("Title", "Resize", ""), "Resize an image");
  EXPECT_EQ(ini.ReadString("Title", "Rotate", ""), "Rotate the image");
  EXPECT_EQ(ini.ReadString("Title", "Main", ""), "Inizio");
}

// The third argument stands for what the control shows at the moment. For a missing key it is both
// the answer and the value written to the file.
TEST(VornResourceTest, ControlTextKeepsTheCurrentTextOfAMissingKeyAndWritesItBack) {
  QTemporaryDir folder;
  const std::string file = folder.path().toStdString() + "/x.lang";
  WriteWholeFile(file, "[tsMain]\nlblSave=Salva\n");
  const TVornResource resource(file);
  EXPECT_EQ(resource.ControlText("tsMain", "lblSave", "Save the image"), "Salva");
  EXPECT_EQ(resource.ControlText("tsMain", "lblResize", "Resize the image"), "Resize the image");
  EXPECT_EQ(IniFile(file).ReadString("tsMain", "lblResize", ""), "Resize the image");
}

TEST_F(LanguageTest, NewEmptyLanguageKeepsEnglishAndFillsTheFile) {
  // Nothing creates this file beforehand; it comes into being through the texts that ApplyLanguage
  // writes back.
  const std::string file = LanguageFile("new.lang");
  window->ApplyLanguage(file);
  EXPECT_EQ(window->TopBar().FileMenu->text(), "File");
  EXPECT_EQ(window->Pages().lblOpenAnImage->text(), "Open an image");
  EXPECT_EQ(window->Menus().saveAsSubFile->text(), "Save As");

  EXPECT_EQ(Value(file, "FileMenu", "openSubFile"), "Open");
  EXPECT_EQ(Value(file, "HelpMenu", "About1"), "About");
  EXPECT_EQ(Value(file, "ImageMenu", "effectsMenuSubImage"), "Effects");
  // A missing count is stored as -1, which means no sub-items are visited. The submenu's own title
  // is still written, but its section stays empty until someone sets a count.
  EXPECT_EQ(Value(file, "Counter", "effectsMenuSubImage"), "-1");
  EXPECT_EQ(Value(file, "Counter", "openSubFile"), "-1");
  EXPECT_EQ(Value(file, "Counter", "About1"), "-1");
  EXPECT_EQ(Value(file, "tsMain", "lblOpenAnImage"), "Open an image");
  EXPECT_EQ(Value(file, "tsMain", "lblTitolo"), "What do you want to do?");
  // This is the text built into the window. The shipped english.lang carries its own wording,
  // "Maintain aspect ratio", which replaces it once that file is applied.
  EXPECT_EQ(Value(file, "tsResize", "cbAspectRatio"), "Mantain aspect ratio");
  EXPECT_EQ(Value(file, "tsRotate", "labGrade"), "°");
  // Combo box entries are keyed by their index counted from 0, in a section named after the box:
  // "5" is the sixth filter.
  EXPECT_EQ(Value(file, "cbResizeMethod", "5"), "B-Spline Filter");
  EXPECT_EQ(Value(file, "cbMeasure", "3"), "Inches");
  EXPECT_EQ(Value(file, "ImageTitle", "Preview zoom"), "Preview zoom:");
  EXPECT_EQ(Value(file, "effectsMenuSubImage", "sharpenSubEffects"), "<absent>") << "Counter -1 walks no sub-item";

  // Name and the menu titles are read without being written back. A file without a Name is not
  // listed in the Language menu, so filling a new file does not add it there.
  EXPECT_EQ(Value(file, "Main", "Name"), "<absent>");
  for (const char* title : {"FileMenu", "EditMenu", "IMageMenu", "HelpMenu", "LangMenu"}) {
    EXPECT_EQ(Value(file, title, title), "<absent>") << title;
  }
  EXPECT_EQ(Value(file, "Title", "Main"), "<absent>") << "titles follow when first shown";
  window->ShowPage(kPageRotate);
  EXPECT_EQ(Value(file, "Title", "Rotate"), "Rotate the image");
}

TEST_F(LanguageTest, ItalianRewritesTheTextsOfMenusPagesAndLists) {
  // Both boxes are moved away from the values a language sets, 5 and 1, so that the reset checked
  // below is visible.
  window->Pages().cbResizeMethod->setCurrentIndex(0);
  window->Pages().cbMeasure->setCurrentIndex(3);
  window->ApplyLanguage("italian.lang");
  const MainPages& p = window->Pages();
  const MainMenus& m = window->Menus();
  EXPECT_EQ(window->CurrentLanguageFile(), LanguageFile("italian.lang"));
  EXPECT_EQ(window->TopBar().EditMenu->text(), "Modifica");
  EXPECT_EQ(window->TopBar().LangMenu->text(), "Lingua");
  EXPECT_EQ(m.openSubFile->text(), "Apri");
  EXPECT_EQ(m.effectsMenuSubImage->menuAction()->text(), "Effetti");
  EXPECT_EQ(m.blackAndWhiteSubEffects->text(), "Bianco e nero");
  EXPECT_EQ(m.verticalSubMirror->text(), "Verticale");
  EXPECT_EQ(m.rotate180subRotate->text(), QString::fromUtf8("Ruota di 180°"));
  EXPECT_EQ(p.lblOpenAnImage->text(), "Apri un'immagine");
  EXPECT_EQ(p.cbAspectRatio->text(), "Mantieni le proporzioni");
  EXPECT_EQ(p.labPasses->text(), "Passaggi:");
  EXPECT_EQ(p.cbResizeMethod->itemText(1), "Filtro bilineare");
  EXPECT_EQ(p.cbResizeMethod->currentIndex(), 5) << "a language resets the filter to B-Spline";
  EXPECT_EQ(p.cbMeasure->currentIndex(), 1) << "and the unit to %";
  EXPECT_EQ(p.cbMeasure->itemText(3), "Pollici");
  EXPECT_EQ(window->ZoomBar().labPreviewZoom->text(), "Zoom dell'anteprima:");
  // Showing a page looks its title up in the current file, so this also checks that lookups made
  // after ApplyLanguage go to the Italian file.
  window->ShowPage(kPageOptions);
  EXPECT_EQ(p.lblTitolo->text(), "Cambia l'aspetto dell'immagine");
  EXPECT_EQ(window->TopBar().lblTitle->text(), "Vorn Image Resizer 2005") << "the caption title is not translated";
}

TEST_F(LanguageTest, ShippedLanguagesAreCompleteAndAgreeOnTheirKeys) {
  for (const char* name : {"english.lang", "italian.lang"}) {
    SCOPED_TRACE(name);
    const std::string file = LanguageFile(name);
    // Since a missing key is normally written back, an unchanged file proves that the lookups
    // below found what they asked for.
    const std::string before = ReadWholeFile(file);
    // The page title is translated on whichever page it sits.
    for (int page : {kPageMain, kPageResize, kPageOptions, kPageSharp, kPageBlur, kPageRotate}) {
      window->ShowPage(page);
      window->ApplyLanguage(name);
    }
    ReadEveryShownText();
    EXPECT_EQ(ReadWholeFile(file), before) << "every key the window asks for is already there";
  }
  // Finds keys that only one of the files has. The comparison above cannot see a surplus key,
  // because nothing asks for it.
  EXPECT_EQ(Keys(LanguageFile("english.lang")), Keys(LanguageFile("italian.lang")));
}

TEST_F(LanguageTest, SwitchingBackToEnglishRestoresEveryText) {
  // Takes a snapshot of the texts of actions, labels and check boxes, each with its object name.
  // Sorting makes the result independent of the order in which the children are found.
  const auto texts = [this] {
    QStringList all;
    for (QAction* action : window->findChildren<QAction*>()) all << action->objectName() + "=" + action->text();
    for (QLabel* label : window->findChildren<QLabel*>()) all << label->objectName() + "=" + label->text();
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) all << box->objectName() + "=" + box->text();
    all.sort();
    return all;
  };
  // The starting point is the shipped English, not the fresh window, because some built-in texts
  // differ from that file.
  window->ApplyLanguage("english.lang");
  const QStringList english = texts();
  window->ApplyLanguage("italian.lang");
  // Guards the final comparison: if the snapshot missed the translated texts, it would be equal in
  // both languages and prove nothing.
  EXPECT_NE(texts(), english);
  window->ApplyLanguage("english.lang");
  EXPECT_EQ(texts(), english);
}

TEST_F(LanguageTest, KeysMissingFromTheNewLanguageKeepThePreviousTexts) {
  const std::string partial = LanguageFile("partial.lang");
  WriteWholeFile(partial, "[Main]\nName=Partial\n[tsMain]\nlblSave=Keep it\n");
  // Italian goes first so that a kept text can be told from the built-in English. The partial file
  // is then filled with Italian, the texts on show at that time.
  window->ApplyLanguage("italian.lang");
  window->ApplyLanguage(partial);
  EXPECT_EQ(window->Pages().lblSave->text(), "Keep it");
  EXPECT_EQ(window->Pages().lblOpenAnImage->text(), "Apri un'immagine");
  EXPECT_EQ(Value(partial, "tsMain", "lblOpenAnImage"), "Apri un'immagine");
}

TEST_F(LanguageTest, LongerMenuTitlesPushTheOthersRight) {
  const std::string file = LanguageFile("long.lang");
  WriteWholeFile(file, "[FileMenu]\nFileMenu=A much longer file title\n");
  const int fileLeft = window->TopBar().FileMenu->x();
  window->ApplyLanguage(file);
  const auto titles = window->TopBar().MenuTitles();
  EXPECT_EQ(titles[0]->x(), fileLeft);
  EXPECT_EQ(titles[0]->x(), TopBarWidget::kFirstTitleLeft);
  for (std::size_t i = 1; i < titles.size(); ++i) {
    // Each title starts where the one before ends, plus the gap, so a change of one width moves
    // the titles after it.
    EXPECT_EQ(titles[i]->x(), titles[i - 1]->x() + titles[i - 1]->width() + TopBarWidget::kTitleGap) << i;
  }
  // The chain above would also hold for the short default titles; this shows that the first one
  // really grew.
  EXPECT_GT(titles[1]->x(), titles[0]->x() + 150);
}

// The count as written in the file, and how many sub-items should take their new text.
struct CounterCase {
  const char* counter;
  int translated;
};

TEST_F(LanguageTest, CounterWalkStopsAtTheCountOrAtTheRealSubItems) {
  for (const CounterCase c : {CounterCase{"2", 2}, CounterCase{"99", 4}, CounterCase{"0", 0}, CounterCase{"-7", 0}}) {
    SCOPED_TRACE(c.counter);
    const std::string file = LanguageFile(std::string("counter") + c.counter + ".lang");
    WriteWholeFile(file, std::string("[Counter]\neffectsMenuSubImage=") + c.counter +
                             "\n[effectsMenuSubImage]\nsharpenSubEffects=A\nblusSubEffects=B\nN5=-\n"
                             "embossSubEffects=C\nblackAndWhiteSubEffects=D\n");
    // Sub-items that are not visited keep their old text, so English clears the previous case.
    // Without it, the case "0" would still find the four letters left by "99".
    window->ApplyLanguage("english.lang");
    window->ApplyLanguage(file);
    int translated = 0;
    for (const QAction* item : window->Menus().effectsMenuSubImage->actions()) {
      // The new texts are one letter long, which sets them apart from the English ones. Separators
      // are skipped because the file gives N5 a text of one character too.
      if (!item->isSeparator() && item->text().size() == 1) ++translated;
    }
    EXPECT_EQ(translated, c.translated);
  }
}

TEST_F(LanguageTest, LanguageMenuListsNamedFilesAndTicksTheCurrentOne) {
  // Has no Name and must stay out of the menu. Both files are written before ApplyLanguage, which
  // rebuilds the menu from the folder.
  WriteWholeFile(LanguageFile("nameless.lang"), "[Title]\nMain=x\n");
  WriteWholeFile(LanguageFile("zulu.lang"), "[Main]\nName=Zulu\n");
  window->ApplyLanguage("ITALIAN.LANG");
  QStringList shown;
  QStringList ticked;
  for (const QAction* item : window->Menus().pLangMenu->actions()) {
    shown << item->text();
    if (item->isChecked()) ticked << item->text();
  }
  EXPECT_EQ(shown, QStringList({"English", "Italiano", "Zulu"}));
  EXPECT_EQ(ticked, QStringList({"Italiano"})) << "the check compares names without regard to case";
}

TEST_F(LanguageTest, AtMostThirtyLanguagesAreListed) {
  for (int i = 0; i < 40; ++i) {
    // With the two shipped languages this makes 42 named files, well above the limit.
    WriteWholeFile(LanguageFile("extra" + std::to_string(100 + i) + ".lang"),
                   "[Main]\nName=L" + std::to_string(i) + "\n");
  }
  window->BuildLanguageMenu();
  EXPECT_EQ(window->Menus().pLangMenu->actions().size(), static_cast<qsizetype>(kMaxLanguages));
  // selectLanguageClick takes an index into this list, so the menu and the list have to be cut at
  // the same length.
  EXPECT_EQ(window->Languages().size(), kMaxLanguages);
}

TEST_F(LanguageTest, ChoosingALanguageAppliesItAndStoresItsFullPath) {
  window->LoadLanguageSetting();
  // With an empty profile the default is stored as a bare file name, while a choice from the menu
  // is stored as a full path.
  EXPECT_EQ(Value(UserConfigFile(), "Main", "Language"), "english.lang");
  const auto& languages = window->Languages();
  const auto italian = std::find_if(languages.begin(), languages.end(),
                                    [](const LanguageEntry& entry) { return entry.name == "Italiano"; });
  ASSERT_NE(italian, languages.end());
  window->selectLanguageClick(static_cast<std::size_t>(italian - languages.begin()));
  EXPECT_EQ(window->TopBar().HelpMenu->text(), "Aiuto");
  EXPECT_EQ(Value(UserConfigFile(), "Main", "Language"), LanguageFile("italian.lang"));

  // Stands for a restart: the new window shares only the files on disk with the old one. It is
  // given no scripted prompts, so nothing that asks a question should follow.
  window = std::make_unique<TtesulTechVornSpline>();
  window->LoadLanguageSetting();
  EXPECT_EQ(window->TopBar().HelpMenu->text(), "Aiuto") << "the next start applies the stored language";
}

TEST_F(LanguageTest, ApplyingWritesTheLogLines) {
  window->ApplyLanguage("italian.lang");
  const std::string log = ReadWholeFile(LogFilePath(QDate::currentDate()));
  // Looks for each text anywhere in today's log; order, repeats and whatever surrounds a text on
  // its line are not checked.
  for (const std::string& line :
       {"Language file:" + LanguageFile("italian.lang"), "READ MainMenu.conf :" + LanguageFile("italian.lang"),
        // the item's text as it was before its own translation
        std::string("SkinMenu:effectsMenuSubImage.effectsMenuSubImage.Effects"),
        std::string("SkinMenu:effectsMenuSubImage.embossSubEffects"), std::string("LanguageLoadNames"),
        std::string("Find language:Italiano")}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(LanguageTest, SplashHearsEveryTranslatedSubItem) {
  QStringList heard;
  // The callback refers to a local list, while the window lives on until TearDown, so the window
  // must not report anything after the test body ends.
  window->OnSplashInfo = [&](const QString& text) { heard << text; };
  window->ApplyLanguage("italian.lang");
  EXPECT_TRUE(heard.contains("Skin: load embossSubEffects"));
  EXPECT_TRUE(heard.contains("Skin: load rotateCustomSubRotate"));
}

// The language folder of a system-wide install: the keys the file lacks
// cannot be written back, and that is no error; the texts still apply.
TEST_F(LanguageTest, UnwritableLanguageFileIsAppliedQuietly) {
  // A plain file where a folder is needed makes reading and creating x.lang fail for every user,
  // even one whom file permissions would not stop.
  WriteWholeFile(Folder("plainfile"), "not a folder");
  const std::string file = Folder("plainfile") + "/x.lang";
  EXPECT_NO_THROW(window->ApplyLanguage(file));
  EXPECT_EQ(window->CurrentLanguageFile(), file);
  EXPECT_EQ(window->Menus().saveAsSubFile->text(), "Save As");
  // The default is returned even though it cannot be stored.
  EXPECT_EQ(window->ReadText("Title", "Main", "What do you want to do?"), "What do you want to do?");
  EXPECT_FALSE(window->Menus().pLangMenu->actions().isEmpty()) << "the rest of the language was applied";
}

TEST_F(LanguageTest, ShippedEnglishSpellsWhatTheUserReads) {
  window->ApplyLanguage("english.lang");
  EXPECT_EQ(window->Menus().rotateCW90SubRotate->text(), QString::fromUtf8("Rotate 90° CounterClockWise"));
  EXPECT_EQ(window->Pages().cbAspectRatio->text(), "Maintain aspect ratio");
  EXPECT_EQ(window->Pages().labWichMeasure->text(), "Which measure unit do you want to use?");
  prompts.fileToOpen = Folder("photo.ppm");
  test::WritePpm(prompts.fileToOpen, 2, 2);
  window->OpenWithDialog();
  // Saving over the picture just opened brings up the replace question, which the scripted prompts
  // record and answer with OK.
  prompts.fileToSave = prompts.fileToOpen;
  window->Document().SaveImageAs();
  ASSERT_EQ(prompts.okCancelQuestions.size(), 1u);
  EXPECT_EQ(prompts.okCancelQuestions[0], "File photo.ppm already exists:\nDo you want to replace it?");
}

}  // namespace
}  // namespace vorn
