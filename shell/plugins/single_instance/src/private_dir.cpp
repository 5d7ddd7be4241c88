/*
 * Picks, creates and checks the per-user directory for the lock and the socket.
 * openPrivateDirectory() runs checkPrivateDirectory() on a directory it just made as well as on
 * one it found, so both meet the same rules.
 */
#include "rivo/plugins/single_instance/private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rivo::plugins::single_instance {

Status checkPrivateDirectory(const std::filesystem::path& dir) {
  struct stat info {};
  // lstat, unlike stat, describes a link itself and not its target; with stat the link test below
  // could never match.
  if (::lstat(dir.c_str(), &info) != 0) {
    return Error{dir.string() + ": " + std::strerror(errno)};
  }
  if (S_ISLNK(info.st_mode)) return Error{dir.string() + " is a symbolic link"};
  if (!S_ISDIR(info.st_mode)) return Error{dir.string() + " is not a directory"};
  if (info.st_uid != ::getuid()) return Error{dir.string() + " belongs to another user"};
  // The mask keeps the setuid, setgid and sticky bits, so 01700 is refused just like 0755.
  if ((info.st_mode & 07777) != 0700) return Error{dir.string() + " is not private (mode 0700)"};
  return okStatus();
}

Result<std::filesystem::path> openPrivateDirectory(const std::string& identifier) {
  std::filesystem::path dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != '\0') {
    dir = std::filesystem::path(runtime) / identifier;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
    // The temporary directory is shared between users, so the uid is part of the name: identifier
    // rivo and uid 1000 give /tmp/rivo-1000.
    dir = base / (identifier + "-" + std::to_string(::getuid()));
  }
  // mkdir never follows a link at the last component, and fails if anything exists there; the
  // check below then judges what we found.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Error{"cannot create " + dir.string() + ": " + std::strerror(errno)};
  }
  auto status = checkPrivateDirectory(dir);
  if (!status) return Error{status.error()};
  return dir;
}

}  // namespace rivo::plugins::single_instance
