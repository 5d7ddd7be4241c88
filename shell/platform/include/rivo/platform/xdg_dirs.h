#pragma once
// The user's base and user directories as the XDG specifications define them.
#include <filesystem>
#include <optional>

namespace rivo::platform {

// $XDG_DATA_HOME or ~/.local/share
std::optional<std::filesystem::path> dataHome();
// $XDG_CACHE_HOME or ~/.cache
std::optional<std::filesystem::path> cacheHome();
// $XDG_CONFIG_HOME or ~/.config
std::optional<std::filesystem::path> configHome();
// XDG_DOWNLOAD_DIR from user-dirs.dirs (with $HOME expanded), else ~/Downloads.
std::optional<std::filesystem::path> downloadsDir();

}  // namespace rivo::platform
