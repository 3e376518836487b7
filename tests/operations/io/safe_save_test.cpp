// A save that fails at the disk (full, past a file-size limit, read-only,
// or a folder this user cannot write) raises EIOFileError with the system's
// reason, and the old file stays byte for byte as it was, with no temporary
// file left beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "operations/io/failing_disk_util.h"
#include "operations/io/image_io.h"
#include "operations/io/io_error.h"
#include "operations/io/io_test_util.h"

namespace vorn {
namespace {

using test::MakeCodedRGB;
using test::ReadBytes;
using test::SaveEndName;
using test::SaveInChild;
using test::TChildSave;
using test::TempFolder;
using test::TSaveEnd;
using test::TSmallFileSystem;

// The writers reach the file by different routes; a write error must come
// through each of them.
struct TFormatCase {
  const char* extension;
  const char* route;
};

void PrintTo(const TFormatCase& format, std::ostream* out) { *out << format.extension << " (" << format.route << ")"; }

constexpr TFormatCase kFormats[] = {
    {".bmp", "own codec, through the save's stdio stream"},
    {".png", "libpng writing to the stdio stream itself"},
    {".jpg", "libjpeg's stdio destination, which flushes at the end"},
    {".tif", "libtiff through our stream adapter"},
    {".gif", "giflib through an output callback"},
};

// Small enough that every new file below passes it by far.
constexpr rlim_t kFileSizeLimit = 16 * 1024;
constexpr std::size_t kSmallFileSystemBytes = 64 * 1024;
// Large enough for a file well past both limits in every format.
constexpr int kNewWidth = 1024;
constexpr int kNewHeight = 768;

// 256 colours scattered without a pattern, so that no writer packs the
// picture small. With no more than 256 colours the GIF writer takes the
// exact palette and never starts the quantiser's thread pool, which a
// forked child could not use.
void MakeScatteredColours(TIEBitmap& image) {
  test::AllocateOnHeap(image, kNewWidth, kNewHeight, ieRGB24);
  test::PaintRGB(image, [](int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const auto k = static_cast<std::uint8_t>(h);
    return RgbTriple{k, static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k * 37)};
  });
}

std::string WriteMessage(const std::string& target, const std::string& reason) {
  return "Cannot write file \"" + target + "\". " + reason;
}

std::string CreateMessage(const std::string& target, const std::string& reason) {
  return "Cannot create file \"" + target + "\". " + reason;
}

// Saves a small picture as the file a failed save must leave alone.
std::vector<std::uint8_t> WriteOldFile(const std::string& path) {
  TIEBitmap old;
  MakeCodedRGB(old, 16, 16);
  TImageIO(&old).SaveToFile(path);
  return ReadBytes(path);
}

class SaveFailingAtTheDisk : public ::testing::Test {
 protected:
  SaveFailingAtTheDisk() : io_(&image_) { MakeScatteredColours(image_); }

  std::uintmax_t UnlimitedSize(const std::string& extension) {
    TempFolder scratch;
    const std::string path = scratch.File("unlimited" + extension);
    io_.SaveToFile(path);
    return std::filesystem::file_size(path);
  }

  // The folder holds the old file alone, with the bytes it had.
  void ExpectOnlyTheOldFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{name}) << "no temporary file may be left behind";
    EXPECT_TRUE(ReadBytes(folder_.File(name)) == bytes) << "the old " << name << " was changed";
  }

  TempFolder folder_;
  TIEBitmap image_;
  TImageIO io_;
};

class SaveOntoAFullDisk : public SaveFailingAtTheDisk, public ::testing::WithParamInterface<TFormatCase> {};

TEST_P(SaveOntoAFullDisk, PastTheFileSizeLimitRaisesAWriteErrorAndKeepsTheOldFile) {
  const std::string extension = GetParam().extension;
  const std::string name = "old" + extension;
  const std::string target = folder_.File(name);
  const std::vector<std::uint8_t> oldBytes = WriteOldFile(target);
  ASSERT_FALSE(oldBytes.empty());

  const TChildSave save = SaveInChild(io_, target, test::FileSizeLimit(kFileSizeLimit));

  EXPECT_EQ(save.end, TSaveEnd::FileError) << SaveEndName(save.end) << ": " << save.message;
  EXPECT_EQ(save.message, WriteMessage(target, "File too large"));
  ExpectOnlyTheOldFile(name, oldBytes);
  EXPECT_GT(UnlimitedSize(extension), 4 * kFileSizeLimit) << "the new picture must not fit under the limit";
}

TEST_P(SaveOntoAFullDisk, OnASmallFileSystemRaisesAWriteErrorAndKeepsTheOldFile) {
  TSmallFileSystem disk(folder_.Path(), kSmallFileSystemBytes);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (" << disk.Refusal() << ")";
  const std::string extension = GetParam().extension;
  const std::string name = "old" + extension;
  const std::string target = folder_.File(name);
  const std::vector<std::uint8_t> oldBytes = WriteOldFile(target);
  ASSERT_FALSE(oldBytes.empty());

  try {
    io_.SaveToFile(target);
    FAIL() << "the save reported " << (io_.Aborted() ? "an abort: " + io_.AbortReason() : std::string("success"));
  } catch (const EIOFileError& error) {
    EXPECT_EQ(std::string(error.what()), WriteMessage(target, "No space left on device"));
    EXPECT_EQ(error.Kind(), EIOFileError::ErrorKind::Write);
  }
  ExpectOnlyTheOldFile(name, oldBytes);
}

INSTANTIATE_TEST_SUITE_P(EachWriterRoute, SaveOntoAFullDisk, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<TFormatCase>& info) {
                           return std::string(info.param.extension + 1);
                         });

using SaveIntoAnUnwritableFolder = SaveFailingAtTheDisk;

// Works for root too: no privilege lets a plain file hold other files.
TEST_F(SaveIntoAnUnwritableFolder, WhoseNameIsAPlainFileRaisesACreateErrorAndChangesNothing) {
  const std::vector<std::uint8_t> plainBytes = WriteOldFile(folder_.File("plain.bmp"));
  const std::string target = folder_.File("plain.bmp/new.bmp");
  try {
    io_.SaveToFile(target);
    FAIL() << "the save reported " << (io_.Aborted() ? "an abort" : "success");
  } catch (const EIOFileError& error) {
    EXPECT_EQ(std::string(error.what()), CreateMessage(target, "Not a directory"));
    EXPECT_EQ(error.Kind(), EIOFileError::ErrorKind::Create);
  }
  ExpectOnlyTheOldFile("plain.bmp", plainBytes);
}

// As root the save runs in a child that has become "nobody", so the
// folder's missing write right binds there too.
TEST_F(SaveIntoAnUnwritableFolder, WithoutWriteRightRaisesACreateErrorAndChangesNothing) {
  const std::vector<std::uint8_t> oldBytes = WriteOldFile(folder_.File("old.bmp"));
  // The file itself may be written by anyone: only the folder refuses.
  chmod(folder_.File("old.bmp").c_str(), 0666);
  chmod(folder_.Path().c_str(), 0555);
  const TChildSave overOld = SaveInChild(io_, folder_.File("old.bmp"), test::WithoutRootPrivileges);
  const TChildSave asNew = SaveInChild(io_, folder_.File("new.bmp"), test::WithoutRootPrivileges);
  chmod(folder_.Path().c_str(), 0700);
  // A user namespace that maps root alone has no "nobody" to become.
  if (overOld.end == TSaveEnd::RestrictionRefused) {
    GTEST_SKIP() << "cannot give up root privileges here (" << overOld.message << ")";
  }

  EXPECT_EQ(overOld.end, TSaveEnd::FileError) << SaveEndName(overOld.end) << ": " << overOld.message;
  EXPECT_EQ(overOld.message, CreateMessage(folder_.File("old.bmp"), "Permission denied"));
  EXPECT_EQ(asNew.end, TSaveEnd::FileError) << SaveEndName(asNew.end) << ": " << asNew.message;
  EXPECT_EQ(asNew.message, CreateMessage(folder_.File("new.bmp"), "Permission denied"));
  ExpectOnlyTheOldFile("old.bmp", oldBytes);
}

TEST_F(SaveIntoAnUnwritableFolder, OnAReadOnlyFileSystemRaisesACreateErrorAndChangesNothing) {
  TSmallFileSystem disk(folder_.Path(), kSmallFileSystemBytes);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (" << disk.Refusal() << ")";
  const std::vector<std::uint8_t> oldBytes = WriteOldFile(folder_.File("old.bmp"));
  ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);

  for (const std::string name : {"old.bmp", "new.bmp"}) {
    const std::string target = folder_.File(name);
    try {
      io_.SaveToFile(target);
      ADD_FAILURE() << name << ": the save reported " << (io_.Aborted() ? "an abort" : "success");
    } catch (const EIOFileError& error) {
      EXPECT_EQ(std::string(error.what()), CreateMessage(target, "Read-only file system"));
    }
  }
  ExpectOnlyTheOldFile("old.bmp", oldBytes);
}

}  // namespace
}  // namespace vorn
