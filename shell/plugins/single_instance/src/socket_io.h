#pragma once
// Small blocking socket helpers with a deadline, shared by both ends of the hand-over.
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "rivo/result.h"

namespace rivo::plugins::single_instance {

using Deadline = std::chrono::steady_clock::time_point;

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset();

 private:
  int fd_ = -1;
};

Status writeAll(int fd, std::string_view bytes, Deadline deadline);
// Reads exactly `count` bytes.
Result<std::string> readExact(int fd, std::size_t count, Deadline deadline);
// The uid of the process at the other end of a connected Unix socket.
Result<unsigned> peerUid(int fd);

}  // namespace rivo::plugins::single_instance
