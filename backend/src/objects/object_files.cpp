/*
 * Keeps each object's bytes in a file named by its id and makes that name appear only once the
 * content is complete and flushed. store writes a temporary file, links it to the final name and
 * removes the temporary one; read and remove work on the final name alone. Each of them checks the
 * id's exact form before it becomes part of a path. removeLeftovers clears temporary files whose
 * writer has ended, and must run before this process stores anything.
 */
#include "object_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include <sodium.h>

#include "crypto.h"

namespace rivo::backend {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Gives up ownership, so that the destructor does not close the descriptor a second time.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Uploads are written under this prefix, the writer's process id and "-" first; nothing else in
// the folder starts with it.
constexpr const char* kTempPrefix = ".upload-";

// Several gateways may share one folder (tests start private ones on the same instance): a
// temporary file whose writer still runs is an upload in progress, not a leftover.
bool writerRuns(const std::string& tempName) {
  const std::string rest = tempName.substr(std::strlen(kTempPrefix));
  const auto dash = rest.find('-');
  // At most nine digits, so the number fits a 32-bit pid: "4711-x" gives dash 4 and pid 4711. A
  // name without such a number counts as a leftover.
  if (dash == 0 || dash == std::string::npos || dash > 9) return false;
  for (std::size_t i = 0; i < dash; ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
  // Signal 0 only tests whether the process exists; EPERM means it does, under another user. This
  // process's own files count as leftovers.
  return pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
}

Error systemError(const std::string& what) {
  return Error{what + ": " + std::strerror(errno)};
}

// Lower-case hex with dashes at 8, 13, 18 and 23: no "/" or "." can pass, so the path stays in the
// folder.
bool isObjectId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string randomUuid() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // The top four bits become 4, the version (0xAB turns into 0x4B); below, the top two bits of
  // b[8] become 10, the variant (0xFF turns into 0xBF).
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, b, sizeof b);
  const std::string h(hex);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

std::string ObjectFiles::pathOf(const std::string& id) const {
  return folder_ + "/" + id;
}

Status ObjectFiles::ensureFolder() const {
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)
    return systemError("cannot create " + folder_);
  return okStatus();
}

Status ObjectFiles::store(const std::string& id, std::string_view bytes) const {
  if (!isObjectId(id)) return Error{"not an object id: " + id};
  if (auto s = ensureFolder(); !s) return s;
  const std::string temp =
      folder_ + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + randomToken(12);
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return systemError("cannot create " + temp);
  auto fail = [&](const std::string& what) {
    // Taken first, since close and unlink may overwrite errno.
    Error e = systemError(what);
    ::close(fd.release());
    ::unlink(temp.c_str());
    return e;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write " + temp);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail("cannot flush " + temp);
  // close can report a late write error, so the final name is given only after it succeeds.
  if (::close(fd.release()) != 0) {
    Error e = systemError("cannot close " + temp);
    ::unlink(temp.c_str());
    return e;
  }
  // link() instead of rename(): it refuses to replace an existing file.
  if (::link(temp.c_str(), pathOf(id).c_str()) != 0) {
    Error e = systemError("cannot store " + id);
    ::unlink(temp.c_str());
    return e;
  }
  ::unlink(temp.c_str());
  // Flushing the file does not cover its new name; that needs a flush of the folder, tried here
  // without affecting the result.
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return okStatus();
}

Result<std::string> ObjectFiles::read(const std::string& id) const {
  if (!isObjectId(id)) return Error{"not an object id: " + id};
  Fd fd(::open(pathOf(id).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return systemError("cannot open object " + id);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return systemError("cannot stat object " + id);
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("cannot read object " + id);
    // The file ended before the size fstat gave; out is cut to what was read.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return out;
}

Status ObjectFiles::removeLeftovers() const {
  if (!configured()) return okStatus();
  DIR* dir = ::opendir(folder_.c_str());
  // A folder that does not exist holds no leftovers.
  if (dir == nullptr) return errno == ENOENT ? okStatus() : systemError("cannot list " + folder_);
  std::string failed;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kTempPrefix, 0) != 0 || writerRuns(name)) continue;
    // A failure does not stop the sweep; ENOENT means the file was already gone.
    if (::unlink((folder_ + "/" + name).c_str()) != 0 && errno != ENOENT) failed = name;
  }
  ::closedir(dir);
  if (!failed.empty()) return systemError("cannot remove " + folder_ + "/" + failed);
  return okStatus();
}

Status ObjectFiles::remove(const std::string& id) const {
  if (!isObjectId(id)) return Error{"not an object id: " + id};
  if (::unlink(pathOf(id).c_str()) != 0 && errno != ENOENT)
    return systemError("cannot remove object " + id);
  return okStatus();
}

}  // namespace rivo::backend
