/*
 * Gives a downloaded installer a private place on disk and starts it. The expected order is
 * makePrivateDirectory, InstallerFile::create, append for the pieces, keep, then startDetached.
 * Until keep succeeds the InstallerFile owns the file and its destructor deletes it, so an
 * abandoned download leaves no partial installer; the directory itself is not removed here.
 */
#include "installer_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace rivo::plugins::updater {

namespace {

std::string errnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

Result<std::filesystem::path> makePrivateDirectory(
    const std::optional<std::filesystem::path>& baseDir) {
  std::error_code error;
  const std::filesystem::path base =
      baseDir ? *baseDir : std::filesystem::temp_directory_path(error);
  if (error) return Error{"no temporary directory: " + error.message()};
  std::string pattern = (base / "rivo-update-XXXXXX").string();
  // mkdtemp replaces the six X characters inside pattern itself, so afterwards pattern holds the
  // real name.
  if (::mkdtemp(pattern.data()) == nullptr) {  // creates the directory with mode 0700
    return Error{errnoText("cannot create a private directory")};
  }
  return std::filesystem::path(pattern);
}

Result<InstallerFile> InstallerFile::create(const std::filesystem::path& path) {
  // The execute permission is set at creation, so no later chmod is needed before the start.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return Error{errnoText("cannot write the installer")};
  return InstallerFile(path, fd);
}

InstallerFile::InstallerFile(InstallerFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), kept_(other.kept_) {
  other.kept_ = true;  // the moved-from object owns nothing to remove
}

InstallerFile::~InstallerFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!kept_) ::unlink(path_.c_str());
}

Status InstallerFile::append(std::string_view bytes) {
  // write may take fewer bytes than offered: if 4096 of 10000 are written, the loop goes on with
  // the remaining 5904. An interrupted call is repeated with the same bytes.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{errnoText("cannot write the installer")};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return okStatus();
}

Status InstallerFile::keep() {
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Cleared even after an error so that the destructor does not close the number again, which
  // might by then belong to another file. On an error kept_ stays false and the destructor removes
  // the file. Closing also matters for the start, since Linux refuses to execute a file that is
  // open for writing.
  fd_ = -1;
  if (!synced || !closed) return Error{errnoText("cannot write the installer")};
  kept_ = true;
  return okStatus();
}

Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own separates the installer from our terminal, so a hang-up or Ctrl+C there
  // does not reach it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  pid_t pid = 0;
  const int rc =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno, so errnoText would not fit
  // here.
  if (rc != 0) return Error{"cannot start the installer: " + std::string(std::strerror(rc))};
  return okStatus();
}

}  // namespace rivo::plugins::updater
