#pragma once
// An HTTP/1.1 server on Boost.Beast's asynchronous model, for any service of the stand-in: a fixed
// set of I/O threads, handlers on fixed worker lanes (so one kind of slow work cannot take every
// worker) that serve clients in turn, one deadline for the head and body of each request (a short
// one for a connection's first head), a cap on open connections (above it a 503) with a reserve
// that only priority requests may use, caps per client address and per user, connections that
// give their place up when the server is full as long as they have not shown what they are for,
// a cap on WebSockets per client address, refusals decided from the head before any body is read,
// WebSocket hand-over, and a clean stop on SIGTERM or SIGINT: no new connections, requests in
// progress are answered.
#include <any>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "fair_lane.h"
#include "http_types.h"
#include "rivo/result.h"

namespace rivo::backend {

struct LaneOptions {
  std::size_t threads = 8;
  FairLane::Limits limits;  // a request that does not fit is answered by HttpHandler::laneFull()
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::size_t ioThreads = 2;
  // Lane 0 is the default one.
  std::vector<LaneOptions> lanes{LaneOptions{}};
  std::size_t maxConnections = 1024;
  // Of maxConnections, the last ones serve only requests that admit() marks as priority ones.
  std::size_t reservedConnections = 0;
  // Open connections per client address and connections whose last request carried one user's
  // token (Admission::user); 0: no cap.
  std::size_t maxConnectionsPerPeer = 0;
  std::size_t maxConnectionsPerUser = 0;
  // Open WebSockets per client address; 0: no cap.
  std::size_t maxUpgradesPerPeer = 0;
  std::size_t headerLimit = 32 * 1024;
  std::chrono::milliseconds headTimeout{5000};       // a new connection's first complete head
  std::chrono::milliseconds requestDeadline{30000};  // the whole head and body of one request
  std::chrono::milliseconds idleTimeout{60000};      // waiting for the next request
  std::chrono::milliseconds writeTimeout{30000};
  std::chrono::milliseconds shutdownGrace{10000};
};

// Who may use the reserved connections: priority requests (the handler's members), sign-ins and
// preflights one request at a time (the connection closes after the answer), and WebSockets, which
// give their place up to a new connection when the server is full until their handler keeps it
// (Upgrade::keepPlace), so that nobody holds a reserved slot without proving who they are.
enum class Priority { normal, oneRequest, signedIn, socket };

// What the head of a request decides before its body is read.
struct Admission {
  std::optional<HttpResponse> answer;  // given at once from the head; the body is not read
  std::size_t bodyLimit = 0;
  std::size_t lane = 0;
  Priority priority = Priority::normal;
  std::string user;  // whose token the request carries, for the cap per user; empty: nobody's
  std::any context;  // handed to handle() as the request's `admitted`
};

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

// A connection handed over for a WebSocket: `slot` counts against the connection cap and the
// client's WebSockets while held; `runBlocking` runs work that may block (database, hashing) on
// lane 0. The socket's place is the server's to take for a new connection when it is full: the
// handler says how to end the socket (`yieldPlace`, whose action may run on any thread) until it
// keeps the place (`keepPlace`, once the socket serves someone who may hold it).
struct Upgrade {
  boost::beast::tcp_stream stream;
  UpgradeRequest request;
  std::string peer;
  std::shared_ptr<void> slot;
  std::function<void(std::function<void()>)> runBlocking;
  std::function<void(std::function<void()>)> yieldPlace;
  std::function<void()> keepPlace;
};

class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // From the head alone (the body is empty), on an I/O thread: must not block.
  virtual Admission admit(const HttpRequest& head) = 0;
  // The whole request, on a worker of the lane that admit() chose.
  virtual HttpResponse handle(const HttpRequest& request) = 0;
  // The answer when the lane's queue has no room for the request, or when it gave its place in
  // the queue to another client's, on an I/O thread.
  virtual HttpResponse laneFull(const HttpRequest& request, std::size_t lane, FairLane::Posted why);
  // A WebSocket upgrade that admit() let through, on an I/O thread. Without an override the
  // connection closes.
  virtual void upgrade(Upgrade upgrade);
  // The server stops: long-lived connections should end. On an I/O thread.
  virtual void stopping() {}
  // A refusal the server gives on its own once a request's head is known (too large, too slow,
  // too many connections, a failed handler): the handler may add the headers its answers carry,
  // so that a page can read the refusal. Must not block.
  virtual void refusing(const HttpRequest& head, HttpResponse& response);
};

class HttpServer {
 public:
  HttpServer(ServerOptions options, HttpHandler& handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; port() is known afterwards.
  Status listen();
  std::uint16_t port() const;
  // Serves until SIGTERM, SIGINT or stop(); returns when every connection has ended or the grace
  // time is over.
  void run();
  // From any thread.
  void stop();

  struct State;  // of the implementation

 private:
  std::shared_ptr<State> state_;
};

// One request read from raw bytes by the same parser and rules as the server (head, then a body
// of at most `bodyLimit` bytes); nothing when the bytes are not one complete, acceptable request.
std::optional<HttpRequest> readRequestText(std::string_view bytes, std::size_t bodyLimit);

}  // namespace rivo::backend
