// Windows metafiles (.wmf) and enhanced metafiles (.emf), read only: the
// codec module's table.
#include "operations/io/codec_module.h"
#include "operations/io/metafile/metafile_parts.h"

namespace vorn {

VORN_CODEC_MODULE({IOFileType::ioWMF, ReadWmf, nullptr}, {IOFileType::ioEMF, ReadEmf, nullptr})

}  // namespace vorn
