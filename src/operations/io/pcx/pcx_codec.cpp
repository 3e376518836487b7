// PaintBrush pictures (.pcx) and their multi-page container (.dcx).
//
// A DCX file is a magic number, a table of up to 1024 page offsets ended by
// a zero, and a PCX picture at each offset. Loads read the first page (a
// page ends where the next one starts); saves write one page.
#include <cstdint>
#include <vector>

#include "operations/io/codec.h"
#include "operations/io/codec_registry.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/pcx/pcx_page.h"

namespace vorn {
namespace {

constexpr std::uint32_t kDcxMagic = 987654321;
constexpr int kDcxMaxPages = 1024;
constexpr std::int64_t kDcxTableBytes = 4 + 4 * kDcxMaxPages;

void ReadPcx(IOReadContext& ctx) { ReadPcxPage(ctx, 0, ctx.Input().Size()); }

void WritePcx(IOWriteContext& ctx) { WritePcxPage(ctx); }

// The page offsets up to the terminating zero; entries that point outside
// the file end the table too.
std::vector<std::int64_t> ReadDcxTable(IOInput& input) {
  std::uint8_t word[4] = {};
  if (!input.ReadExact(word, 4) || GetLE32(word) != kDcxMagic) throw IOCodecError("not a DCX file");
  std::vector<std::int64_t> pages;
  while (pages.size() < kDcxMaxPages && input.ReadExact(word, 4)) {
    const std::int64_t offset = GetLE32(word);
    if (offset == 0 || offset >= input.Size()) break;
    pages.push_back(offset);
  }
  if (pages.empty()) throw IOCodecError("DCX file without pages");
  return pages;
}

void ReadDcx(IOReadContext& ctx) {
  const std::vector<std::int64_t> pages = ReadDcxTable(ctx.Input());
  const std::int64_t start = pages[0];
  const bool nextPageFollows = pages.size() > 1 && pages[1] > start;
  const std::int64_t end = nextPageFollows ? pages[1] : ctx.Input().Size();
  ctx.Params().ImageCount = static_cast<int>(pages.size());
  ReadPcxPage(ctx, start, end);
}

void WriteDcx(IOWriteContext& ctx) {
  std::vector<std::uint8_t> table;
  table.reserve(kDcxTableBytes);
  PutLE32(table, kDcxMagic);
  PutLE32(table, kDcxTableBytes);  // the one page starts right after the table
  table.resize(kDcxTableBytes, 0);
  ctx.Write(table.data(), table.size());
  WritePcxPage(ctx);
}

}  // namespace

void RegisterPcxCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioPCX, {".pcx"}, ReadPcx, WritePcx});
  registry.Add({IOFileType::ioDCX, {".dcx"}, ReadDcx, WriteDcx});
}

}  // namespace vorn
