/*
 * Decides at start whether this process is the first copy for its identifier, and passes a later
 * copy's message to the first. acquire() tries a file lock in a private directory: the holder
 * listens on a Unix socket there, and a copy that finds the lock taken connects to it. The server
 * greets first, the client sends one length-prefixed frame, and the acknowledgement follows only
 * when the handler returns true. A failed step leaves the copy Independent, with a reason.
 * release() takes things down in a fixed order: thread, socket file, lock.
 */
#include "rivo/plugins/single_instance/instance_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "rivo/plugins/single_instance/private_dir.h"
#include "socket_io.h"

namespace rivo::plugins::single_instance {
namespace {

constexpr std::chrono::seconds kServeTimeout{10};

Result<sockaddr_un> socketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating NUL has to fit as well: with the 108 bytes Linux gives sun_path, 107
  // characters pass and 108 are refused.
  if (text.size() >= sizeof address.sun_path) return Error{"socket path too long: " + text};
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

std::string errnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Talks to the running copy. Ok means it acknowledged our message.
Status handOver(const std::filesystem::path& socketPath, const GuardOptions& options) {
  auto address = socketAddress(socketPath);
  if (!address) return Error{address.error()};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return Error{errnoText("socket")};
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.value()),
                sizeof address.value()) != 0) {
    return Error{errnoText("the running copy does not answer")};
  }
  auto uid = peerUid(fd.get());
  if (!uid) return Error{uid.error()};
  // Checked before anything is sent, so the arguments and the activation token don't reach a
  // process of another user.
  if (uid.value() != ::getuid()) return Error{"the socket is served by another user"};

  // One deadline is shared by the greeting, the frame and the acknowledgement, so it also has to
  // cover the time the other copy's handler takes.
  const Deadline deadline = std::chrono::steady_clock::now() + options.answerTimeout;
  // The greeting is one line; a line that differs ends the talk at once.
  std::string greeting;
  while (greeting.size() < kGreeting.size() && (greeting.empty() || greeting.back() != '\n')) {
    auto byte = readExact(fd.get(), 1, deadline);
    if (!byte) return Error{"no greeting from the running copy: " + byte.error()};
    greeting += byte.value();
  }
  if (greeting != kGreeting) return Error{"unexpected greeting from the running copy"};
  auto frame = encodeHandOver(options.ownMessage);
  if (!frame) return Error{frame.error()};
  auto sent = writeAll(fd.get(), frame.value(), deadline);
  if (!sent) return Error{"cannot send the hand-over: " + sent.error()};
  auto ack = readExact(fd.get(), kAcknowledgement.size(), deadline);
  if (!ack) return Error{"no acknowledgement from the running copy: " + ack.error()};
  if (ack.value() != kAcknowledgement) return Error{"unexpected answer from the running copy"};
  return okStatus();
}

// Serves one accepted connection; any fault just drops it.
void serveConnection(UniqueFd connection, const HandOverHandler& handler) {
  auto uid = peerUid(connection.get());
  if (!uid || uid.value() != ::getuid()) return;
  const Deadline deadline = std::chrono::steady_clock::now() + kServeTimeout;
  if (!writeAll(connection.get(), kGreeting, deadline)) return;
  auto header = readExact(connection.get(), 4, deadline);
  if (!header) return;
  const std::uint32_t length =
      readLength(reinterpret_cast<const unsigned char*>(header.value().data()));
  // Tested before readExact() allocates a buffer of this size; the 32-bit header alone could ask
  // for almost 4 GiB.
  if (length > kMaxPayloadBytes) return;
  auto payload = readExact(connection.get(), length, deadline);
  if (!payload) return;
  auto message = decodeHandOver(payload.value());
  if (!message) return;
  // Returning here closes the connection without an acknowledgement, so the other copy runs on
  // independently instead of exiting with its arguments lost.
  if (!handler || !handler(std::move(message.value()))) return;
  // The handler waited for the main thread, which may have been busy for a while.
  (void)writeAll(connection.get(), kAcknowledgement,
                 std::chrono::steady_clock::now() + kServeTimeout);
}

}  // namespace

// State of the listening thread, which keeps a raw pointer to it. The thread has to be joined
// before this is destroyed: destroying a joinable std::thread terminates the process.
struct InstanceGuard::Listener {
  UniqueFd socket;
  UniqueFd stop;  // eventfd that wakes the thread for shutdown
  std::thread thread;

  void run(const HandOverHandler& handler) {
    for (;;) {
      pollfd entries[2] = {{socket.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
      const int rc = ::poll(entries, 2, -1);
      if (rc < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((entries[1].revents & POLLIN) != 0) return;
      if ((entries[0].revents & POLLIN) == 0) continue;
      UniqueFd connection(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.valid()) serveConnection(std::move(connection), handler);
    }
  }
};

std::unique_ptr<InstanceGuard> InstanceGuard::acquire(GuardOptions options) {
  std::unique_ptr<InstanceGuard> guard(new InstanceGuard());
  // Moves the guard out, so the result must be returned at once. Local descriptors close on that
  // return, which also gives back a lock already taken, for example when bind() fails.
  const auto independent = [&](std::string reason) {
    guard->role_ = GuardRole::Independent;
    guard->reason_ = std::move(reason);
    return std::move(guard);
  };

  auto dir = openPrivateDirectory(options.identifier);
  if (!dir) return independent(dir.error());
  const auto lockPath = dir.value() / "instance.lock";
  const auto socketPath = dir.value() / "instance.sock";

  // O_CLOEXEC matters for the lock: a flock belongs to the open file, so a program started from
  // here that inherited the descriptor would keep it held after this copy ends.
  UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) return independent(errnoText("cannot open " + lockPath.string()));
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return independent(errnoText("cannot lock " + lockPath.string()));
    auto handed = handOver(socketPath, options);
    if (!handed) return independent(handed.error());
    guard->role_ = GuardRole::HandedOver;
    return guard;
  }

  // We are the first copy. A socket left by a copy that crashed is stale: we hold the lock.
  auto address = socketAddress(socketPath);
  if (!address) return independent(address.error());
  ::unlink(socketPath.c_str());
  auto listener = std::make_unique<Listener>();
  listener->socket = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  listener->stop = UniqueFd(::eventfd(0, EFD_CLOEXEC));
  if (!listener->socket.valid() || !listener->stop.valid()) {
    return independent(errnoText("socket"));
  }
  if (::bind(listener->socket.get(), reinterpret_cast<const sockaddr*>(&address.value()),
             sizeof address.value()) != 0 ||
      ::listen(listener->socket.get(), 8) != 0) {
    return independent(errnoText("cannot listen on " + socketPath.string()));
  }
  // Set only after bind() and listen() worked: release() unlinks a non-empty path, and a copy in
  // another role must leave the running copy's socket in place.
  guard->socketPath_ = socketPath;
  guard->lockFd_ = lock.release();
  guard->role_ = GuardRole::Primary;
  listener->thread = std::thread(
      [raw = listener.get(), handler = std::move(options.onHandOver)] { raw->run(handler); });
  guard->listener_ = std::move(listener);
  return guard;
}

// Can run twice, as when an explicit call is followed by the destructor: each part resets its
// field, so the second pass finds nothing to do.
void InstanceGuard::release() {
  if (listener_) {
    const std::uint64_t one = 1;
    if (::write(listener_->stop.get(), &one, sizeof one) < 0) std::perror("single-instance");
    // Waits for a connection being served, handler included. A handler that needs the calling
    // thread has to be freed first, or this join never returns.
    if (listener_->thread.joinable()) listener_->thread.join();
    listener_.reset();
  }
  // The socket goes before the lock, so a copy that takes the lock next never loses its own.
  if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
  socketPath_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

InstanceGuard::~InstanceGuard() {
  release();
}

std::string startActivationToken() {
  for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string currentWorkingDirectory() {
  std::error_code error;
  // The error_code overload keeps a deleted working directory from throwing; the caller then gets
  // an empty string.
  auto path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

}  // namespace rivo::plugins::single_instance
