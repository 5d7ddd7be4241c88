#pragma once
// Where a downloaded installer is kept (a directory only we can reach) and how exactly that file
// is started as a detached process.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::plugins::updater {

// A new directory with mode 0700 under `baseDir` (default: the temp directory).
Result<std::filesystem::path> makePrivateDirectory(
    const std::optional<std::filesystem::path>& baseDir);

// A file being written: created new (never over an existing name, never through a link), made
// executable, removed again unless kept().
class InstallerFile {
 public:
  static Result<InstallerFile> create(const std::filesystem::path& path);
  InstallerFile(InstallerFile&& other) noexcept;
  InstallerFile& operator=(InstallerFile&&) = delete;
  ~InstallerFile();

  Status append(std::string_view bytes);
  // Flushes and closes the file; it stays.
  Status keep();
  const std::filesystem::path& path() const { return path_; }

 private:
  InstallerFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::filesystem::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

// posix_spawn with the argument vector, in a new session, stdin/stdout/stderr on /dev/null.
Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace rivo::plugins::updater
