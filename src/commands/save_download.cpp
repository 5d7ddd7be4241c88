// save_download writes into a temporary file in the target folder, syncs it, then gives it its
// final name with a rename that never replaces an existing entry. So no partly written file ever
// stands under the final name, and a name that appears between two attempts (or a symbolic link
// planted there) is neither followed nor overwritten: the next number is tried instead.
#include "rivo/commands/save_download.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "rivo/utf8.h"

namespace rivo::commands {
namespace {

constexpr std::string_view kForbidden = "\\/:*?\"<>|";

std::string osErrorText(int code) {
  return std::generic_category().message(code) + " (os error " + std::to_string(code) + ")";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error of close (a late write error on some file systems).
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The temporary file, removed again unless it was given its final name.
class TemporaryFile {
 public:
  TemporaryFile(int folderFd, std::string name) : folderFd_(folderFd), name_(std::move(name)) {}
  ~TemporaryFile() {
    if (!name_.empty()) ::unlinkat(folderFd_, name_.c_str(), 0);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& name() const { return name_; }
  void release() { name_.clear(); }

 private:
  int folderFd_;
  std::string name_;
};

std::string randomSuffix() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  auto bits = engine();
  for (int i = 0; i < 12; ++i, bits >>= 4U) out += kHex[bits & 0xFU];
  return out;
}

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Creates, fills and syncs the temporary file; its name, or the OS error text.
Result<std::string> writeTemporary(int folderFd, std::string_view contents) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".rivo-download-" + randomSuffix() + ".part";
    const int fd = ::openat(folderFd, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Error{osErrorText(errno)};
    }
    FileDescriptor file(fd);
    TemporaryFile temporary(folderFd, name);
    if (int rc = writeAll(file.get(), contents)) return Error{osErrorText(rc)};
    if (::fsync(file.get()) != 0) return Error{osErrorText(errno)};
    if (int rc = file.close()) return Error{osErrorText(rc)};
    temporary.release();
    return name;
  }
  return Error{osErrorText(EEXIST)};
}

// Gives `from` the name `to` unless `to` exists: 0, EEXIST, or another error.
int renameNoReplace(int folderFd, const std::string& from, const std::string& to) {
  if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
  if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folderFd, from.c_str(), 0);
  return 0;
}

}  // namespace

std::string sanitise_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    // Page strings may carry lone surrogates; they have no UTF-8 form, so a file named with their
    // bytes could not be named by the path we answer with. They become U+FFFD here instead.
    const auto cp = utf8::decodeFirst(name, utf8::Surrogates::Allow);
    const char32_t c = cp.codePoint;
    const bool control = cp.valid && (c < 0x20 || (c >= 0x7F && c <= 0x9F));
    const bool forbidden = cp.length == 1 && kForbidden.find(name[0]) != std::string_view::npos;
    if (control || forbidden) {
      out += '_';
    } else if (!cp.valid || utf8::isSurrogate(c)) {
      out += utf8::kReplacement;
    } else {
      out.append(name.substr(0, cp.length));
    }
    name.remove_prefix(cp.length);
  }
  return out;
}

NameParts split_file_name(std::string_view name) {
  std::optional<std::string> stem;
  std::optional<std::string> extension;
  if (!name.empty() && name != "." && name != "..") {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
      stem = std::string(name);
    } else {
      stem = std::string(name.substr(0, dot));
      extension = std::string(name.substr(dot + 1));
    }
  }
  return {stem.value_or("export"), extension.value_or("txt")};
}

std::string candidate_name(const NameParts& parts, long long n) {
  if (n < 2) return parts.stem + "." + parts.extension;
  return parts.stem + " (" + std::to_string(n) + ")." + parts.extension;
}

Result<std::string> save_download_into(const std::filesystem::path& folder,
                                       std::string_view fileName, std::string_view contents) {
  const auto parts = split_file_name(sanitise_file_name(fileName));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{osErrorText(errno)};
  FileDescriptor folderFd(fd);

  auto temporary = writeTemporary(folderFd.get(), contents);
  if (!temporary) return Error{temporary.error()};
  TemporaryFile written(folderFd.get(), temporary.value());

  for (long long n = 1;; ++n) {
    const std::string name = candidate_name(parts, n);
    const int rc = renameNoReplace(folderFd.get(), written.name(), name);
    if (rc == EEXIST) continue;
    if (rc != 0) return Error{osErrorText(rc)};
    written.release();
    ::fsync(folderFd.get());  // best effort: the data itself is already synced
    return utf8::lossy((folder / name).string());
  }
}

Result<std::string> save_download(const std::optional<std::filesystem::path>& downloads,
                                  std::string_view fileName, std::string_view contents) {
  if (!downloads) return Error{"unknown path"};
  std::error_code ec;
  std::filesystem::create_directories(*downloads, ec);
  if (ec) return Error{osErrorText(ec.value())};
  return save_download_into(*downloads, fileName, contents);
}

}  // namespace rivo::commands
