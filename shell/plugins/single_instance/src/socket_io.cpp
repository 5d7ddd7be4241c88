/*
 * Moves bytes over a connected socket until the count is met, the deadline passes or an error
 * occurs. writeAll() and readExact() call waitReady() before each transfer with the same absolute
 * deadline, so data arriving in many small pieces doesn't start the wait anew.
 */
#include "socket_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rivo::plugins::single_instance {
namespace {

// Waits until `fd` is ready for `events` or the deadline passes.
Status waitReady(int fd, short events, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Counts whole milliseconds: 0.4 ms left is already a timeout. A negative value must not reach
    // poll(), which would then wait without limit.
    if (left.count() <= 0) return Error{"timed out"};
    pollfd entry{fd, events, 0};
    const int rc = ::poll(&entry, 1, static_cast<int>(left.count()));
    // Also true for a hang-up or error event; the send() or recv() that follows reports it.
    if (rc > 0) return okStatus();
    if (rc < 0 && errno != EINTR) return Error{std::strerror(errno)};
  }
}

}  // namespace

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status writeAll(int fd, std::string_view bytes, Deadline deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto ready = waitReady(fd, POLLOUT, deadline);
    if (!ready) return ready;
    // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which by default ends the
    // process.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Error{std::strerror(errno)};
    }
    done += static_cast<std::size_t>(n);
  }
  return okStatus();
}

Result<std::string> readExact(int fd, std::size_t count, Deadline deadline) {
  std::string out(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    auto ready = waitReady(fd, POLLIN, deadline);
    if (!ready) return Error{ready.error()};
    const ssize_t n = ::recv(fd, out.data() + done, count - done, 0);
    // End of stream is an error even after part of the data, such as 2 bytes of a 4-byte header.
    if (n == 0) return Error{"connection closed"};
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Error{std::strerror(errno)};
    }
    done += static_cast<std::size_t>(n);
  }
  return out;
}

Result<unsigned> peerUid(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return Error{std::string("cannot read the peer's credentials: ") + std::strerror(errno)};
  }
  return static_cast<unsigned>(credentials.uid);
}

}  // namespace rivo::plugins::single_instance
