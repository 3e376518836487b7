/*
 * Keeps two process-wide settings behind one mutex and works out the file threshold for new
 * buffers. Getters return copies, so the lock is not held while a caller uses the value. A preset
 * threshold wins over the figure derived from the system's available memory.
 */
#include "engine/bitmap/engine_settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

namespace vorn {
namespace {

std::mutex settingsMutex;
std::string tempFolder;
std::optional<std::int64_t> defaultThreshold;

// Used when the system reports no available memory at all.
constexpr std::int32_t kFallbackFileThreshold = 32 * 1024 * 1024;

}  // namespace

void SetEngineTempFolder(const std::string& folder) {
  std::lock_guard lock(settingsMutex);
  tempFolder = folder;
}

std::string EngineTempFolder() {
  std::lock_guard lock(settingsMutex);
  return tempFolder;
}

void SetDefaultFileThreshold(std::optional<std::int64_t> bytes) {
  std::lock_guard lock(settingsMutex);
  defaultThreshold = bytes;
}

std::optional<std::int64_t> DefaultFileThreshold() {
  std::lock_guard lock(settingsMutex);
  return defaultThreshold;
}

std::int64_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // 13 is the length of "MemAvailable:"; the number after it is in units of 1024 bytes.
    std::istringstream fields(line.substr(13));
    std::int64_t kibibytes = 0;
    fields >> kibibytes;
    return kibibytes * 1024;
  }
  return 0;
}

std::int32_t InitialFileThreshold() {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (auto preset = DefaultFileThreshold())
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*preset, 0, kMax));
  // With 8 GiB available, half is 4 GiB, which is cut to 2147483647 to fit the 32-bit result.
  const std::int64_t half = AvailableMemoryBytes() / 2;
  if (half == 0) return kFallbackFileThreshold;
  return static_cast<std::int32_t>(std::min(half, kMax));
}

}  // namespace vorn
