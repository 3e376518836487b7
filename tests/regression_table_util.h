// What every table of kept fuzz findings shares: test names made from the
// files' names, and the check that the folder and its table agree (a file
// without a row would never be replayed).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace vorn::test {

// Rows are structs with a `fileName`.
template <typename Row>
std::string RegressionTestName(const ::testing::TestParamInfo<Row>& info) {
  std::string name = info.param.fileName;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

template <typename Rows>
void ExpectOneRowPerFile(const std::string& folder, const Rows& rows) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != "README.md") files.insert(entry.path().filename());
  }
  std::set<std::string> named;
  for (const auto& row : rows) {
    EXPECT_TRUE(named.insert(row.fileName).second) << row.fileName << " has two rows";
  }
  EXPECT_EQ(files, named) << "every file in " << folder << " needs exactly one row in kRegressions";
}

}  // namespace vorn::test
