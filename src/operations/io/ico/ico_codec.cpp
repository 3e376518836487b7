#include "operations/io/codec_registry.h"
#include "operations/io/ico/ico_format.h"

namespace vorn {

// Cursors are icons with a hot spot; this program reads them and never
// writes them.
void RegisterIcoCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioICO, {".ico"}, ReadIconFile, WriteIconFile});
  registry.Add({IOFileType::ioCUR, {".cur"}, ReadIconFile, nullptr});
}

}  // namespace vorn
