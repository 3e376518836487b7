// Process-wide engine settings: the folder for temporary-file pixel buffers
// and the default file threshold. Read whenever a buffer is created or
// allocated; set them before starting worker threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// Empty means the system's temporary folder.
void SetEngineTempFolder(const std::string& folder);
std::string EngineTempFolder();

// Unset means "half of the available memory" (see AvailableMemoryBytes).
void SetDefaultFileThreshold(std::optional<std::int64_t> bytes);
std::optional<std::int64_t> DefaultFileThreshold();

// MemAvailable of /proc/meminfo in bytes, 0 when it cannot be read.
std::int64_t AvailableMemoryBytes();

// The threshold a new buffer starts with.
std::int32_t InitialFileThreshold();

}  // namespace vorn
