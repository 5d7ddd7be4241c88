#pragma once
// Keeping a verified installer in a directory only we can reach, and starting exactly that file
// as a detached process.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::plugins::updater {

// Writes `bytes` as the executable "<new 0700 directory>/<fileName>" under `baseDir` (default: the
// temp directory). `fileName` must be a plain name.
Result<std::filesystem::path> storeInstaller(std::span<const std::uint8_t> bytes,
                                             const std::string& fileName,
                                             const std::optional<std::filesystem::path>& baseDir);

// posix_spawn with the argument vector, in a new session, stdin/stdout/stderr on /dev/null.
Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace rivo::plugins::updater
