// Inputs the text-file fuzzers once found to break a property, kept as
// files in fuzz_regressions/ and run again through the fuzz targets
// themselves, with every check the target makes: a broken one fails the
// row with its reason. Each file's extension names its target.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "regression_table_util.h"
#include "shell/shell_folders.h"

namespace vorn {
namespace {

using Target = std::function<int(const std::uint8_t*, std::size_t)>;

const std::map<std::string, Target>& Targets() {
  static const std::map<std::string, Target> targets = {
      {".ini", fuzz::FuzzIni},       {".conf", fuzz::FuzzConfigStore}, {".dat", fuzz::FuzzRecentFiles},
      {".lang", fuzz::FuzzLanguage}, {".args", fuzz::FuzzVornArgs},
  };
  return targets;
}

struct TRegression {
  const char* fileName;
  // What the input once did.
  const char* fault;
};

// One row per file in fuzz_regressions/; a new finding adds its file and a row.
constexpr TRegression kRegressions[] = {
    {"main_conf_line_ending_in_two_carriage_returns.conf",
     "a value read with the second carriage return in it lost it when the store was next written in its own "
     "line-end style"},
    {"args_preset_value_of_one_character.args",
     "a preset's value word of one character, with a size rule on the command line, was taken for an option name "
     "and threw out_of_range instead of a usage error"},
    {"mru_opened_name_ending_in_a_blank.dat",
     "a file name ending in a blank was recorded and came back from the file without it, naming another file"},
};

void PrintTo(const TRegression& row, std::ostream* out) { *out << row.fileName; }

std::string RegressionFolder() { return VORN_TEXT_FUZZ_REGRESSIONS; }

class TextFuzzRegression : public ::testing::TestWithParam<TRegression> {
 protected:
  void TearDown() override { ResetShellFolderRoots(); }
};

TEST_P(TextFuzzRegression, PassesEveryCheckOfItsTarget) {
  const std::string path = RegressionFolder() + "/" + GetParam().fileName;
  const auto target = Targets().find(std::filesystem::path(path).extension().string());
  ASSERT_NE(target, Targets().end()) << "no target reads " << path;
  const std::string bytes = fuzz::ReadWholeFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  try {
    target->second(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } catch (const fuzz::FuzzFinding& finding) {
    FAIL() << finding.what() << " (once: " << GetParam().fault << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Findings, TextFuzzRegression, ::testing::ValuesIn(kRegressions),
                         test::RegressionTestName<TRegression>);

TEST(TextFuzzRegressionTable, HasOneRowForEveryFileInTheFolder) {
  test::ExpectOneRowPerFile(RegressionFolder(), kRegressions);
}

}  // namespace
}  // namespace vorn
