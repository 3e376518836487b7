#include "operations/io/codec_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "operations/io/codec_registry.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

std::string JoinFolders(const std::vector<std::string>& folders) {
  std::string joined;
  for (const std::string& folder : folders) joined += (joined.empty() ? "" : ", ") + folder;
  return joined.empty() ? "no folder" : joined;
}

IOLoadedModule Refusal(const std::string& name, const std::string& why) {
  return IOLoadedModule{nullptr, "codec module '" + name + "' " + why};
}

IOLoadedModule CheckTable(const std::string& name, const std::string& path, void* handle) {
  const auto entry = reinterpret_cast<IOCodecModuleEntry>(dlsym(handle, kCodecModuleEntry));
  if (entry == nullptr) return Refusal(name, "(" + path + ") has no codec table");
  const IOCodecModuleTable* table = entry();
  if (table == nullptr || !(table->layout == kCodecModuleLayout)) {
    return Refusal(name, "(" + path + ") belongs to another build of the program");
  }
  return IOLoadedModule{table, {}};
}

const IOModuleCodec* FindModuleCodec(IOFileType type, const char** moduleName) {
  for (const IOCodec& codec : CodecRegistry().Codecs()) {
    if (codec.fileType != type || codec.module == nullptr) continue;
    *moduleName = codec.module;
    const IOLoadedModule& loaded = CodecModule(codec.module);
    if (loaded.table == nullptr) throw IOCodecError(loaded.error);
    for (std::size_t i = 0; i < loaded.table->count; ++i) {
      if (loaded.table->codecs[i].fileType == type) return &loaded.table->codecs[i];
    }
    return nullptr;
  }
  return nullptr;
}

// Hands `ctx` to the module's reader or writer (`part`) for `type`.
template <typename Context, typename Codec>
void RunWithModule(IOFileType type, Context& ctx, Codec IOModuleCodec::*part, const char* partName) {
  const char* module = "";
  const IOModuleCodec* codec = FindModuleCodec(type, &module);
  if (codec == nullptr || codec->*part == nullptr) {
    throw IOCodecError(std::string("codec module '") + module + "' has no " + partName + " for this format");
  }
  (codec->*part)(ctx);
}

}  // namespace

std::vector<std::string> CodecModuleFolders() {
  if (const char* chosen = std::getenv("VORN_MODULE_DIR"); chosen != nullptr && *chosen != '\0') return {chosen};
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return {};
  return {folder + "/modules", folder + "/" VORN_MODULES_FROM_BINDIR};
}

IOLoadedModule OpenCodecModule(const std::string& name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + name + ".so";
    if (access(path.c_str(), F_OK) != 0) continue;
    // Local: a module's libraries must not stand in for anyone else's.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      return Refusal(name, "could not be loaded: " + std::string(why != nullptr ? why : path));
    }
    IOLoadedModule loaded = CheckTable(name, path, handle);
    if (loaded.table == nullptr) dlclose(handle);
    return loaded;
  }
  return Refusal(name, "not found in " + JoinFolders(folders));
}

const IOLoadedModule& CodecModule(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, IOLoadedModule> loaded;
  const std::lock_guard lock(mutex);
  auto found = loaded.find(name);
  if (found == loaded.end()) found = loaded.emplace(name, OpenCodecModule(name, CodecModuleFolders())).first;
  return found->second;
}

void ReadWithModule(IOFileType type, IOReadContext& ctx) { RunWithModule(type, ctx, &IOModuleCodec::reader, "reader"); }

void WriteWithModule(IOFileType type, IOWriteContext& ctx) {
  RunWithModule(type, ctx, &IOModuleCodec::writer, "writer");
}

}  // namespace vorn

// For the metafile module: libemf2svg calls FcFini after looking up a font,
// which tears down fontconfig for the whole process while librsvg (and Qt
// in the desktop program) still hold its caches: fontconfig then aborts.
// Process exit frees what FcFini would, so the call is made to do nothing.
// It is defined here, in the program, because only a definition that comes
// before fontconfig's in the process-wide lookup order replaces it, and Qt
// loads fontconfig with the desktop program.
extern "C" void FcFini(void) {}
