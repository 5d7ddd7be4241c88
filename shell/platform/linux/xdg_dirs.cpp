/*
 * Answers where the user's folders are by asking GLib, turning null or empty answers into nothing.
 * The functions only compute paths; they neither create folders nor check that they exist.
 */
#include "rivo/platform/xdg_dirs.h"

#include <glib.h>

#include <cstdlib>

namespace rivo::platform {
namespace {

std::optional<std::filesystem::path> nonEmpty(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::filesystem::path(path);
}

GUserDirectory glibDir(UserDir dir) {
  switch (dir) {
    case UserDir::Desktop:
      return G_USER_DIRECTORY_DESKTOP;
    case UserDir::Documents:
      return G_USER_DIRECTORY_DOCUMENTS;
    case UserDir::Download:
      return G_USER_DIRECTORY_DOWNLOAD;
    case UserDir::Music:
      return G_USER_DIRECTORY_MUSIC;
    case UserDir::Pictures:
      return G_USER_DIRECTORY_PICTURES;
    case UserDir::PublicShare:
      return G_USER_DIRECTORY_PUBLIC_SHARE;
    case UserDir::Templates:
      return G_USER_DIRECTORY_TEMPLATES;
    case UserDir::Videos:
      return G_USER_DIRECTORY_VIDEOS;
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return G_USER_DIRECTORY_DOWNLOAD;
}

}  // namespace

std::optional<std::filesystem::path> homeDir() {
  return nonEmpty(g_get_home_dir());
}
std::optional<std::filesystem::path> dataHome() {
  return nonEmpty(g_get_user_data_dir());
}
std::optional<std::filesystem::path> cacheHome() {
  return nonEmpty(g_get_user_cache_dir());
}
std::optional<std::filesystem::path> configHome() {
  return nonEmpty(g_get_user_config_dir());
}
std::optional<std::filesystem::path> runtimeDir() {
  // GLib falls back to the cache folder; a folder that outlives the session is not one.
  const auto dir = nonEmpty(std::getenv("XDG_RUNTIME_DIR"));
  // A relative value is treated like an unset one.
  return dir && dir->is_absolute() ? dir : std::nullopt;
}
std::filesystem::path tempDir() {
  return g_get_tmp_dir();
}

std::optional<std::filesystem::path> userDir(UserDir dir) {
  auto path = nonEmpty(g_get_user_special_dir(glibDir(dir)));
  const auto home = homeDir();
  // Appending an empty component gives both paths a trailing slash, so "/home/anna" and
  // "/home/anna/" compare equal. The comparison is textual and does not follow symbolic links.
  const auto folder = [](const std::filesystem::path& p) { return (p / "").lexically_normal(); };
  if (path && home && folder(*path) == folder(*home)) return std::nullopt;
  return path;
}

// The fallback also applies when the Download folder is set to the home folder, as userDir returns
// nothing then. Without a home folder there is no result.
std::optional<std::filesystem::path> downloadsDir() {
  if (auto dir = userDir(UserDir::Download)) return dir;
  const auto home = homeDir();
  if (!home) return std::nullopt;
  return *home / "Downloads";
}

}  // namespace rivo::platform
