#include "installer_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace rivo::plugins::updater {

Result<std::filesystem::path> storeInstaller(std::span<const std::uint8_t> bytes,
                                             const std::string& fileName,
                                             const std::optional<std::filesystem::path>& baseDir) {
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find('/') != std::string::npos) {
    return Error{"invalid installer name"};
  }
  std::error_code error;
  const std::filesystem::path base =
      baseDir ? *baseDir : std::filesystem::temp_directory_path(error);
  if (error) return Error{"no temporary directory: " + error.message()};
  std::string pattern = (base / "rivo-update-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {  // creates the directory with mode 0700
    return Error{"cannot create a private directory: " + std::string(std::strerror(errno))};
  }
  const std::filesystem::path file = std::filesystem::path(pattern) / fileName;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return Error{"cannot write the installer: " + std::string(std::strerror(errno))};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      return Error{"cannot write the installer: " + why};
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    return Error{"cannot write the installer: " + std::string(std::strerror(errno))};
  }
  return file;
}

Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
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
  if (rc != 0) return Error{"cannot start the installer: " + std::string(std::strerror(rc))};
  return okStatus();
}

}  // namespace rivo::plugins::updater
