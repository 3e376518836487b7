// Codec modules: found beside the executable, refused with a reason when
// missing or broken, and offering what the registry promises. (The codec
// tests read and write the modules' formats; the tool's tests show a
// missing module failing one file only.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/io/codec_module_loader.h"
#include "operations/io/codec_registry.h"
#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The folder the build puts the modules in, beside this test program.
std::string BuiltModules() { return CodecModuleFolders().front(); }

TEST(CodecModules, EachModuleLoadsAndOffersWhatTheRegistryPromises) {
  std::vector<std::string> names;
  for (const IOCodec& codec : CodecRegistry().Codecs()) {
    if (codec.module == nullptr) continue;
    const IOLoadedModule module = OpenCodecModule(codec.module, {BuiltModules()});
    ASSERT_NE(module.table, nullptr) << module.error;
    const IOModuleCodec* offered = nullptr;
    for (std::size_t i = 0; i < module.table->count; ++i) {
      if (module.table->codecs[i].fileType == codec.fileType) offered = &module.table->codecs[i];
    }
    ASSERT_NE(offered, nullptr) << codec.module << " lacks " << codec.extensions.front();
    EXPECT_EQ(offered->reader != nullptr, codec.reader != nullptr) << codec.extensions.front();
    EXPECT_EQ(offered->writer != nullptr, codec.writer != nullptr) << codec.extensions.front();
    names.emplace_back(codec.module);
  }
  for (const char* expected : {"avi", "raw", "metafile", "postscript"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
}

TEST(CodecModules, HeavyFormatsStayRegisteredUnderTheirExtensions) {
  for (const char* name : {"a.avi", "a.CR2", "a.nef", "a.wmf", "a.emf"}) {
    EXPECT_NE(FindReader(name), nullptr) << name;
    EXPECT_EQ(FindWriter(name), nullptr) << name;
  }
  for (const char* name : {"a.ps", "a.eps", "a.PDF"}) {
    EXPECT_EQ(FindReader(name), nullptr) << name;
    EXPECT_NE(FindWriter(name), nullptr) << name;
  }
}

TEST(CodecModules, MissingOrForeignModulesAreRefusedWithTheirReason) {
  TempFolder folder;
  const std::string empty = folder.File("empty");
  fs::create_directories(empty);
  const IOLoadedModule missing = OpenCodecModule("avi", {empty, folder.File("absent")});
  EXPECT_EQ(missing.table, nullptr);
  EXPECT_EQ(missing.error, "codec module 'avi' not found in " + empty + ", " + folder.File("absent"));

  const std::string junk = folder.File("junk");
  fs::create_directories(junk);
  test::WriteText(junk + "/avi.so", "not a shared library");
  const IOLoadedModule broken = OpenCodecModule("avi", {junk, BuiltModules()});
  EXPECT_EQ(broken.table, nullptr) << "the first folder holding the file decides";
  EXPECT_NE(broken.error.find("codec module 'avi' could not be loaded: "), std::string::npos) << broken.error;

  // A genuine shared library that is no module of ours.
  const std::string foreign = folder.File("foreign");
  fs::create_directories(foreign);
  fs::copy_file(BuiltModules() + "/raw.so", foreign + "/raw.so");
  fs::copy_file(BuiltModules() + "/raw.so", foreign + "/avi.so");
  const IOLoadedModule renamed = OpenCodecModule("avi", {foreign});
  ASSERT_NE(renamed.table, nullptr) << "a module loads under any name...";
  EXPECT_EQ(renamed.table->codecs[0].fileType, IOFileType::ioRAW) << "...and offers only its own codecs";
}

// In a fresh process (the loader keeps what it found for the process's
// life), with the module folder pointed at an empty one.
TEST(CodecModulesDeathTest, AMissingModuleFailsItsFormatOnlyAndCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  const std::string empty = folder.File("no modules");
  fs::create_directories(empty);
  TIEBitmap picture;
  test::MakeCodedRGB(picture, 12, 8);
  TImageIO writer(&picture);
  const std::string png = folder.File("p.png");
  writer.SaveToFile(png);
  ASSERT_FALSE(writer.Aborted());
  const std::string pdf = folder.File("p.pdf");
  EXPECT_EXIT(
      {
        setenv("VORN_MODULE_DIR", empty.c_str(), 1);
        TIEBitmap image;
        TImageIO io(&image);
        io.LoadFromFile(test::TestData("riffparse-avi/test.avi"));
        std::fprintf(stderr, "read: %s\n", io.AbortReason().c_str());
        bool ok = io.Aborted() && image.Width() == 0;
        io.LoadFromFile(png);
        ok = ok && !io.Aborted() && image.Width() == 12;
        io.SaveToFile(pdf);
        std::fprintf(stderr, "write: %s\n", io.AbortReason().c_str());
        ok = ok && io.Aborted() && !test::FileExists(pdf);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      // (The child makes its own folder: the path differs from this one's.)
      "read: codec module 'avi' not found in [^\n]*/no modules\n"
      "write: codec module 'postscript' not found in [^\n]*/no modules");
}

}  // namespace
}  // namespace vorn
