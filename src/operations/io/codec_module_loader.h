// Finding and loading codec modules (the contract is codec_module.h).
#pragma once

#include <string>
#include <vector>

#include "operations/io/codec_module.h"

namespace vorn {

// A module's table, or why there is none.
struct IOLoadedModule {
  const IOCodecModuleTable* table = nullptr;
  std::string error;
};

// The folders searched, in order: VORN_MODULE_DIR alone when it is set,
// else modules/ beside the executable (the build tree), then the install
// tree's module folder (../lib/vorn/modules from the executable's).
std::vector<std::string> CodecModuleFolders();

// Loads `name`.so from the first folder holding it and checks its table;
// nothing is cached.
IOLoadedModule OpenCodecModule(const std::string& name, const std::vector<std::string>& folders);

// OpenCodecModule over CodecModuleFolders, once per module and process; any
// thread.
const IOLoadedModule& CodecModule(const std::string& name);

}  // namespace vorn
