#include "rivo/platform/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace rivo::platform {
namespace {

std::optional<std::filesystem::path> home() {
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::filesystem::path(pw->pw_dir);
  return std::nullopt;
}

// Only absolute values count; the XDG base-directory rules say relative ones are ignored.
std::optional<std::filesystem::path> baseDir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return std::filesystem::path(v);
  auto h = home();
  if (!h) return std::nullopt;
  return *h / fallback;
}

// Parses one line of user-dirs.dirs: XDG_DOWNLOAD_DIR="$HOME/Downloads".
std::optional<std::filesystem::path> parseUserDir(const std::string& line, const std::string& name,
                                                  const std::filesystem::path& homeDir) {
  const std::string prefix = name + "=\"";
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  auto end = line.rfind('"');
  if (end == std::string::npos || end < prefix.size()) return std::nullopt;
  std::string value = line.substr(prefix.size(), end - prefix.size());
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else {
      out += value[i];
    }
  }
  if (out.rfind("$HOME", 0) == 0) return homeDir / std::filesystem::path(out.substr(5)).relative_path();
  if (!out.empty() && out[0] == '/') return std::filesystem::path(out);
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> dataHome() { return baseDir("XDG_DATA_HOME", ".local/share"); }
std::optional<std::filesystem::path> cacheHome() { return baseDir("XDG_CACHE_HOME", ".cache"); }
std::optional<std::filesystem::path> configHome() { return baseDir("XDG_CONFIG_HOME", ".config"); }

std::optional<std::filesystem::path> downloadsDir() {
  auto h = home();
  if (!h) return std::nullopt;
  if (auto config = configHome()) {
    std::ifstream in(*config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
      if (auto dir = parseUserDir(line, "XDG_DOWNLOAD_DIR", *h)) {
        // "$HOME/" alone means the user disabled the folder; fall back like the desktop does.
        if (*dir != *h && *dir != *h / "") return dir;
      }
    }
  }
  return *h / "Downloads";
}

}  // namespace rivo::platform
