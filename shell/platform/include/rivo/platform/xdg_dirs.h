#pragma once
// The user's standard folders as the desktop defines them (XDG base and user directories, read
// through GLib so that every part of the host agrees with the rest of the desktop).
#include <filesystem>
#include <optional>

namespace rivo::platform {

std::optional<std::filesystem::path> homeDir();
// $XDG_DATA_HOME, $XDG_CACHE_HOME, $XDG_CONFIG_HOME or their defaults under the home folder.
std::optional<std::filesystem::path> dataHome();
std::optional<std::filesystem::path> cacheHome();
std::optional<std::filesystem::path> configHome();
// $XDG_RUNTIME_DIR; nothing when the session has none.
std::optional<std::filesystem::path> runtimeDir();
std::filesystem::path tempDir();

enum class UserDir {
  Desktop,
  Documents,
  Download,
  Music,
  Pictures,
  PublicShare,
  Templates,
  Videos
};

// The folder from the user's user-dirs.dirs. Nothing when it is not set, or set to the home folder
// itself (the desktop's way of switching a folder off).
std::optional<std::filesystem::path> userDir(UserDir dir);

// The Downloads folder: userDir(Download), else ~/Downloads as desktops create it.
std::optional<std::filesystem::path> downloadsDir();

}  // namespace rivo::platform
