/*
 * Opens a connection, issues LISTEN and then collects payloads in wait. A failed constructor step
 * leaves listening_ false and the reason in error_, and wait then returns nullopt at once.
 */
#include "listen_scope.h"

#include <poll.h>

#include "rivo/names.h"

namespace rivo::backend {

ListenScope::ListenScope(const std::string& conninfo, const std::string& channel)
    : conn_(PQconnectdb(conninfo.c_str()), &PQfinish) {
  // LISTEN takes no bound parameters, so the name goes into the SQL text and must be checked
  // first.
  if (!isPlainName(channel)) {
    error_ = "not a channel name: " + channel;
    return;
  }
  if (PQstatus(conn_.get()) != CONNECTION_OK) {
    error_ = PQerrorMessage(conn_.get());
    return;
  }
  auto out = exec(conn_.get(), "LISTEN " + channel);
  if (!out) {
    error_ = out.error().message;
    return;
  }
  listening_ = true;
}

std::optional<std::vector<std::string>> ListenScope::wait(std::chrono::milliseconds timeout) {
  if (!listening_ || PQstatus(conn_.get()) != CONNECTION_OK) return std::nullopt;
  std::vector<std::string> payloads;
  // Announcements that came in with the answer of a statement are already read.
  auto take = [&] {
    while (PGnotify* n = PQnotifies(conn_.get())) {
      payloads.emplace_back(n->extra != nullptr ? n->extra : "");
      PQfreemem(n);
    }
  };
  // Must come before poll: notifications libpq has already buffered no longer make the socket
  // readable, so poll could sit out the whole timeout.
  take();
  if (!payloads.empty()) return payloads;
  pollfd pfd{PQsocket(conn_.get()), POLLIN, 0};
  const int ready = poll(&pfd, 1, static_cast<int>(timeout.count()));
  if (ready < 0) return std::nullopt;
  if (ready == 0) return payloads;
  if (PQconsumeInput(conn_.get()) == 0) {
    listening_ = false;
    error_ = PQerrorMessage(conn_.get());
    return std::nullopt;
  }
  // Can still be empty, as the input need not have been a notification.
  take();
  return payloads;
}

}  // namespace rivo::backend
