// GCC 12 sees a possible null thread pointer in Boost.Asio's reactor once it is inlined here (in
// optimised builds only); the pointer is set on every thread that runs the reactor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <boost/asio/detail/scheduler.hpp>
#pragma GCC diagnostic pop

#include "http_server.h"

#include <atomic>
#include <csignal>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "rivo/ascii.h"

namespace rivo::backend {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

void HttpHandler::upgrade(Upgrade upgrade) {
  beast::error_code ignored;
  upgrade.stream.socket().close(ignored);
}

HttpResponse HttpHandler::laneFull(const HttpRequest&, std::size_t, FairLane::Posted) {
  return HttpResponse::json(503, {{"message", "Server busy"}});
}

void HttpHandler::refusing(const HttpRequest&, HttpResponse&) {}

namespace {

// Bodies up to this size are read and dropped after a refusal, so the connection stays usable;
// larger ones end the connection.
constexpr std::size_t kSmallBody = 64 * 1024;
// After a refusal that ends the connection, what the client still sends is read and dropped for a
// short while, so that it sees the answer instead of a reset.
constexpr std::chrono::seconds kDrainTime{2};
constexpr std::size_t kDrainBytes = 64u * 1024 * 1024;
// Of a head past the limit, at most this much is read to find its Origin field.
constexpr std::size_t kHeadScanBytes = 256 * 1024;

// What a connection refused at once is sent.
std::string refusalText(int status, const char* reason, const std::string& message) {
  const std::string body = "{\"message\":\"" + message + "\"}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json; charset=utf-8\r\nRetry-After: 1\r\n"
         "Connection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
const std::string kTooManyConnections =
    refusalText(503, "Service Unavailable", "Too many connections");
const std::string kTooManyFromPeer =
    refusalText(429, "Too Many Requests", "Too many connections from this address");

HttpRequest requestOf(const http::request_header<>& head) {
  HttpRequest out;
  out.method = std::string(head.method_string());
  const std::string target(head.target());
  const auto q = target.find('?');
  out.path = target.substr(0, q);
  out.query = q == std::string::npos ? "" : target.substr(q + 1);
  for (const auto& field : head) {
    const auto name = field.name_string();
    out.headers[rivo::ascii::toLower({name.data(), name.size()})] = std::string(field.value());
  }
  return out;
}

using Response = http::response<http::string_body>;

std::shared_ptr<Response> toBeast(const HttpResponse& r, unsigned version, bool keepAlive) {
  auto res = std::make_shared<Response>(static_cast<http::status>(r.status), version);
  for (const auto& [k, v] : r.headers) res->set(k, v);
  res->keep_alive(keepAlive);
  res->body() = r.body;
  res->prepare_payload();
  return res;
}

HttpResponse simpleError(int status, const std::string& message) {
  return HttpResponse::json(status, {{"message", message}});
}

// The Origin field among the complete lines of a head that was too large to parse.
std::string originIn(const beast::flat_buffer& buffer) {
  const auto data = buffer.data();
  std::string_view bytes(static_cast<const char*>(data.data()), data.size());
  if (const auto end = bytes.find("\r\n\r\n"); end != std::string_view::npos)
    bytes = bytes.substr(0, end + 2);
  for (auto at = bytes.find("\r\n"); at != std::string_view::npos;) {
    const auto next = bytes.find("\r\n", at + 2);
    if (next == std::string_view::npos) break;  // the last line may be cut short
    const auto line = bytes.substr(at + 2, next - at - 2);
    constexpr std::string_view kName = "origin:";
    if (line.size() > kName.size() && rivo::ascii::toLower(line.substr(0, kName.size())) == kName) {
      auto value = line.substr(kName.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
      return std::string(value);
    }
    at = next;
  }
  return {};
}

// A body past the route's limit: the message starts with the code, as the database's refusals do.
HttpResponse tooLarge() {
  return HttpResponse::json(
      413, {{"code", "request_too_large"},
            {"message", "request_too_large: the request is larger than the server takes"}});
}

}  // namespace

// File-local: another translation unit may name a class Connection too.
namespace {
class Connection;
struct Slot;

// A connection that holds its place only until it shows what it is for: one still waiting for its
// first head, or a WebSocket its handler has not kept (which holds an admitted place too). When the
// server is full, the oldest of them ends (`evict`) to make room for a new connection, and the
// oldest such WebSocket for a request that finds no place, once it has had a while to show whom it
// serves (the page joins its channels right after it connects).
struct Yielder {
  std::atomic<bool> armed{true};  // false once kept or evicted, whichever came first
  std::function<void()> evict;    // set before it is offered; runs on any thread
  std::chrono::steady_clock::time_point offered;
};
constexpr std::chrono::seconds kSocketShowTime{1};
}  // namespace

struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
  State(ServerOptions o, HttpHandler& h)
      : options(std::move(o)), handler(h), io(static_cast<int>(options.ioThreads)) {
    for (const auto& lane : options.lanes)
      lanes.push_back(std::make_unique<FairLane>(lane.threads, lane.limits));
  }

  void accept();
  void refuseBusy(tcp::socket socket, const std::string& answer);
  void beginStop();
  void released();
  // The slot of a new connection of `peer`, or nothing when the peer holds as many as it may.
  std::shared_ptr<Slot> newSlot(const std::string& peer);
  // Counts the slot's connection for `user` (empty: nobody) instead of whom it counted for; false
  // when that user holds as many connections as they may.
  bool takeUserPlace(Slot& slot, const std::string& user);
  // A connection that gives its place up when room is needed: one that waits for its first head,
  // or a WebSocket (`holdsPlace`: it holds an admitted place).
  void offer(const std::shared_ptr<Yielder>& yielder, bool holdsPlace);
  // Ends the oldest connection that still yields its place, one that waits for its head before a
  // WebSocket, or only a WebSocket that has had its while (`admittedOnly`, for a request that
  // finds no place); false when there is none.
  bool evictOne(bool admittedOnly);
  // Connections whose last head was admitted; past maxConnections - reservedConnections only
  // priority requests are. (Connections that wait for their first head or are being refused do
  // not count, so that a burst of refused ones leaves the reserve alone; those that wait give
  // their place up when the server is full, so they cannot take the reserve either.)
  std::size_t generalPlaces() const { return options.maxConnections - options.reservedConnections; }
  bool takeGeneralPlace() {
    auto n = admitted.load();
    do {
      if (n >= generalPlaces()) return false;
    } while (!admitted.compare_exchange_weak(n, n + 1));
    return true;
  }
  // Room for one more refusal that drains what the client still sends, or nothing.
  std::shared_ptr<void> refusalPlace();
  // The connection's slot, now also counted as one of `peer`'s WebSockets; nothing when the peer
  // has as many as it may.
  std::shared_ptr<void> upgradeSlot(const std::string& peer, std::shared_ptr<void> slot);
  void upgradeEnded(const std::string& peer);

  ServerOptions options;
  HttpHandler& handler;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io, SIGTERM, SIGINT};
  asio::steady_timer retryTimer{io};
  asio::steady_timer graceTimer{io};
  std::vector<std::unique_ptr<FairLane>> lanes;
  std::atomic<std::size_t> open{0};
  std::atomic<std::size_t> refusing{0};
  std::atomic<std::size_t> admitted{0};
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::vector<std::weak_ptr<Connection>> connections;
  std::map<std::string, std::size_t> upgradesByPeer;     // under `mutex`
  std::map<std::string, std::size_t> connectionsByPeer;  // under `mutex`
  std::map<std::string, std::size_t> connectionsByUser;  // under `mutex`
  std::deque<std::weak_ptr<Yielder>> waitingForHead;     // under `mutex`, oldest first
  std::deque<std::weak_ptr<Yielder>> unkeptSockets;      // under `mutex`, oldest first
};

namespace {

// Counts one open connection, of its peer and of the user of its last request, until the last copy
// is gone. Holds the server weakly: what is still queued when the server ends must not keep it
// alive.
struct Slot {
  Slot(std::weak_ptr<HttpServer::State> s, std::string p)
      : state(std::move(s)), peer(std::move(p)) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() {
    if (auto s = state.lock()) {
      if (admitted) --s->admitted;
      {
        std::lock_guard lock(s->mutex);
        forget(s->connectionsByPeer, peer);
        if (!user.empty()) forget(s->connectionsByUser, user);
      }
      s->released();
    }
  }
  static void forget(std::map<std::string, std::size_t>& counts, const std::string& key) {
    auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
  }
  std::weak_ptr<HttpServer::State> state;
  std::string peer;
  std::string user;       // under State::mutex once counted
  bool admitted = false;  // counted in State::admitted
};

// One of the refusals that drain what their client still sends.
struct RefusalPlace {
  explicit RefusalPlace(std::weak_ptr<HttpServer::State> s) : state(std::move(s)) {}
  RefusalPlace(const RefusalPlace&) = delete;
  RefusalPlace& operator=(const RefusalPlace&) = delete;
  ~RefusalPlace() {
    if (auto s = state.lock()) --s->refusing;
  }
  std::weak_ptr<HttpServer::State> state;
};

// One of a client's WebSockets; holds the connection's slot too.
struct UpgradeSlot {
  UpgradeSlot(std::weak_ptr<HttpServer::State> s, std::string p, std::shared_ptr<void> c)
      : state(std::move(s)), peer(std::move(p)), connection(std::move(c)) {}
  UpgradeSlot(const UpgradeSlot&) = delete;
  UpgradeSlot& operator=(const UpgradeSlot&) = delete;
  ~UpgradeSlot() {
    if (auto s = state.lock()) s->upgradeEnded(peer);
  }
  std::weak_ptr<HttpServer::State> state;
  std::string peer;
  std::shared_ptr<void> connection;
};

// Reads and drops input for a short while after the answer went out, then closes.
void drainThenClose(std::shared_ptr<beast::tcp_stream> stream, std::shared_ptr<void> slot) {
  struct Drain : std::enable_shared_from_this<Drain> {
    std::shared_ptr<beast::tcp_stream> stream;
    std::shared_ptr<void> slot;
    std::array<char, 16 * 1024> sink{};
    std::size_t total = 0;
    void next() {
      stream->async_read_some(asio::buffer(sink),
                              [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                self->total += n;
                                if (ec || self->total > kDrainBytes) {
                                  beast::error_code ignored;
                                  self->stream->socket().close(ignored);
                                  return;
                                }
                                self->next();
                              });
    }
  };
  beast::error_code ignored;
  stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream->expires_after(kDrainTime);
  auto drain = std::make_shared<Drain>();
  drain->stream = std::move(stream);
  drain->slot = std::move(slot);
  drain->next();
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpServer::State& state, std::shared_ptr<Slot> slot)
      : state_(state),
        stream_(std::make_shared<beast::tcp_stream>(std::move(socket))),
        place_(slot.get()),
        slot_(std::move(slot)),
        peer_(place_->peer),
        firstHeadDue_(std::chrono::steady_clock::now() + state.options.headTimeout) {
    // Without room up front Beast reads a large body in ~1 KiB pieces, one recv each.
    buffer_.reserve(64 * 1024);
  }

  // Until its first head is complete the connection gives its place up when room is needed.
  std::shared_ptr<Yielder> yieldUntilHead() {
    yielder_ = std::make_shared<Yielder>();
    yielder_->evict = [weak = weak_from_this()] {
      if (auto self = weak.lock())
        asio::post(self->stream_->get_executor(), [self] { self->close(); });
    };
    return yielder_;
  }

  void start() {
    beast::error_code ec;
    stream_->socket().set_option(tcp::no_delay(true), ec);
    awaitRequest();
  }

  // The server stops: an idle connection ends now, a busy one after its answer.
  void drain() {
    asio::post(stream_->get_executor(), [self = shared_from_this()] {
      if (self->idle_) self->stream_->cancel();
    });
  }

 private:
  void awaitRequest() {
    if (state_.stopping) return close();
    if (buffer_.size() > 0) return readHead();
    idle_ = true;
    if (yielder_) {
      stream_->expires_at(firstHeadDue_);
    } else {
      stream_->expires_after(state_.options.idleTimeout);
    }
    stream_->async_read_some(buffer_.prepare(64 * 1024),
                             [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                               self->idle_ = false;
                               if (ec) return self->close();
                               self->buffer_.commit(n);
                               self->readHead();
                             });
  }

  void readHead() {
    // One deadline for head and body together: a client that trickles cannot hold the slot. A
    // new connection's first head has its own, shorter one.
    if (yielder_) {
      stream_->expires_at(firstHeadDue_);
    } else {
      stream_->expires_after(state_.options.requestDeadline);
    }
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.options.headerLimit));
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    http::async_read_header(
        *stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
  }

  void failRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted)
      return close();
    if (ec == beast::error::timeout)
      return refuse(own(simpleError(408, "Request timeout")), /*keepAlive=*/false);
    if (ec == http::error::header_limit) return refuseLargeHead();
    if (ec == http::error::body_limit) return refuse(own(tooLarge()), false);
    refuse(own(simpleError(400, "Malformed HTTP request")), false);
  }

  // The server's own refusal of the request being read, with the handler's headers once its
  // head is known (before that, there is nothing to answer but the status).
  HttpResponse own(HttpResponse response) {
    return request_.method.empty() ? std::move(response) : decorated(request_, std::move(response));
  }

  // A head past the limit cannot be parsed: the rest of it is read (up to kHeadScanBytes) for
  // its Origin field, so that the refusal carries the handler's headers all the same.
  void refuseLargeHead() {
    const auto data = buffer_.data();
    const std::string_view bytes(static_cast<const char*>(data.data()), data.size());
    if (bytes.find("\r\n\r\n") == std::string_view::npos && bytes.size() < kHeadScanBytes) {
      return stream_->async_read_some(
          buffer_.prepare(std::min<std::size_t>(64 * 1024, kHeadScanBytes - bytes.size())),
          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec && ec != beast::error::timeout) return self->close();
            self->buffer_.commit(n);
            if (ec) return self->answerLargeHead();
            self->refuseLargeHead();
          });
    }
    answerLargeHead();
  }

  void answerLargeHead() {
    HttpRequest partial;
    partial.headers["origin"] = originIn(buffer_);
    refuse(decorated(partial, tooLarge()), false);
  }

  HttpResponse decorated(const HttpRequest& head, HttpResponse response) {
    try {
      state_.handler.refusing(head, response);
    } catch (const std::exception& e) {
      std::cerr << "http: refusal headers failed: " << e.what() << "\n";
    }
    return response;
  }

  void onHead(beast::error_code ec) {
    if (ec) return failRead(ec);
    if (yielder_) {
      // Kept, unless its place was just taken for another connection.
      const bool kept = yielder_->armed.exchange(false);
      yielder_.reset();
      if (!kept) return close();
      stream_->expires_after(state_.options.requestDeadline);
    }
    auto& head = parser_->get();
    version_ = head.version();
    keepAlive_ = head.keep_alive();
    request_ = requestOf(head);
    request_.peer = peer_;
    Admission admission;
    try {
      admission = state_.handler.admit(request_);
    } catch (const std::exception& e) {
      std::cerr << "http: admission failed: " << e.what() << "\n";
      admission.answer = own(simpleError(500, "Internal error"));
    }
    lane_ = admission.lane < state_.lanes.size() ? admission.lane : 0;
    request_.admitted = std::move(admission.context);
    if (!state_.takeUserPlace(*place_, admission.user))
      return shed(own(simpleError(429, "Too many connections for this user")));
    if (!takePlace(admission.priority)) return shed(own(simpleError(503, "Too many connections")));
    if (admission.answer) {
      // A small body that the client is sending anyway is read and dropped.
      const auto length = parser_->content_length();
      const bool smallBody = !parser_->chunked() && (!length || *length <= kSmallBody);
      const bool asked = beast::iequals(head[http::field::expect], "100-continue");
      if (parser_->is_done() || (smallBody && !asked && length)) {
        pending_ = std::move(admission.answer);
        parser_->body_limit(kSmallBody);
        if (parser_->is_done()) return answerRefusal();
        return http::async_read(*stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code e, std::size_t) {
                                  if (e) return self->failRead(e);
                                  self->answerRefusal();
                                });
      }
      return refuse(std::move(*admission.answer), false);
    }
    if (beast::websocket::is_upgrade(head)) return handOver();
    const auto length = parser_->content_length();
    if (length && *length > admission.bodyLimit) return refuse(own(tooLarge()), false);
    parser_->body_limit(admission.bodyLimit);
    if (beast::iequals(head[http::field::expect], "100-continue") && !parser_->is_done()) {
      // The go-ahead only now, when key, route and size are known to be acceptable.
      auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                   head.version());
      return http::async_write(*stream_, *go,
                               [self = shared_from_this(), go](beast::error_code e, std::size_t) {
                                 if (e) return self->close();
                                 self->readBody();
                               });
    }
    readBody();
  }

  void readBody() {
    if (parser_->is_done()) return dispatch();
    http::async_read(*stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->failRead(ec);
                       self->dispatch();
                     });
  }

  void answerRefusal() {
    auto r = std::move(*pending_);
    pending_.reset();
    respond(std::move(r), keepAlive_);
  }

  void dispatch() {
    stream_->expires_never();
    request_.body = std::move(parser_->get().body());
    parser_.reset();
    const auto posted = state_.lanes[lane_]->post(
        peer_,
        [self = shared_from_this()] {
          HttpResponse response;
          try {
            response = self->state_.handler.handle(self->request_);
          } catch (const std::exception& e) {
            std::cerr << "http: " << self->request_.method << " " << self->request_.path
                      << " failed: " << e.what() << "\n";
            response = self->own(simpleError(500, "Internal error"));
          }
          asio::post(self->stream_->get_executor(), [self, r = std::move(response)]() mutable {
            self->respond(std::move(r), self->keepAlive_);
          });
        },
        // Its place in the queue went to another client's request.
        [self = shared_from_this()] {
          asio::post(self->stream_->get_executor(),
                     [self] { self->answerLaneFull(FairLane::Posted::laneFull); });
        });
    if (posted != FairLane::Posted::taken) answerLaneFull(posted);
  }

  void answerLaneFull(FairLane::Posted why) {
    HttpResponse busy;
    try {
      busy = state_.handler.laneFull(request_, lane_, why);
    } catch (const std::exception& e) {
      std::cerr << "http: lane refusal failed: " << e.what() << "\n";
      busy = own(simpleError(503, "Server busy"));
    }
    respond(std::move(busy), keepAlive_);
  }

  void handOver() {
    auto slot = state_.upgradeSlot(peer_, slot_);
    if (!slot) return shed(own(simpleError(429, "Too many connections from this address")));
    stream_->expires_never();
    auto request = parser_->release();
    parser_.reset();
    auto* lane = state_.lanes[0].get();
    auto yielder = std::make_shared<Yielder>();
    Upgrade up{
        std::move(*stream_),
        UpgradeRequest(std::move(request)),
        peer_,
        std::move(slot),
        [lane, peer = peer_](std::function<void()> work) { lane->post(peer, std::move(work)); },
        [yielder, weak = state_.weak_from_this()](std::function<void()> evict) {
          yielder->evict = std::move(evict);
          if (auto s = weak.lock()) s->offer(yielder, true);
        },
        [yielder] { yielder->armed = false; }};
    slot_.reset();
    state_.handler.upgrade(std::move(up));
  }

  void refuse(HttpResponse response, bool keepAlive) {
    closeAfter_ = !keepAlive;
    respond(std::move(response), keepAlive);
  }

  // Refused for want of room: the connection gives its slot back as soon as the answer is out.
  void shed(HttpResponse response) {
    shedding_ = true;
    refuse(std::move(response), false);
  }

  // The last slots are kept for priority requests (the handler's members) and WebSockets (which
  // yield theirs until kept); a sign-in or a preflight gets one request of them. A request that
  // finds no place takes that of a WebSocket that was not kept, which ends.
  bool takePlace(Priority priority) {
    if (place_->admitted) {
      const bool crowded = state_.admitted.load() > state_.generalPlaces();
      if (crowded && priority == Priority::normal && !state_.evictOne(true)) return false;
      if (crowded && priority == Priority::oneRequest) closeAfter_ = true;
      return true;
    }
    if (!state_.takeGeneralPlace()) {
      if (priority == Priority::normal && !state_.evictOne(true)) return false;
      ++state_.admitted;
      if (priority == Priority::oneRequest) closeAfter_ = true;
    }
    place_->admitted = true;
    return true;
  }

  void respond(HttpResponse response, bool keepAlive) {
    const bool stayOpen = keepAlive && !closeAfter_ && !state_.stopping;
    res_ = toBeast(response, version_, stayOpen);
    const bool headOnly = request_.method == "HEAD";
    stream_->expires_after(state_.options.writeTimeout);
    auto done = [self = shared_from_this(), stayOpen](beast::error_code ec, std::size_t) {
      self->res_.reset();
      self->serializer_.reset();
      if (ec) return self->close();
      if (!stayOpen) {
        // The client may still be sending what it wanted to send with this request.
        auto hold = self->shedding_ ? self->state_.refusalPlace() : self->slot_;
        self->slot_.reset();
        if (!hold) return self->close();
        drainThenClose(self->stream_, std::move(hold));
        return;
      }
      self->request_ = HttpRequest{};
      self->awaitRequest();
    };
    if (headOnly) {
      serializer_.emplace(*res_);
      http::async_write_header(*stream_, *serializer_, std::move(done));
    } else {
      http::async_write(*stream_, *res_, std::move(done));
    }
  }

  void close() {
    beast::error_code ignored;
    stream_->socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_->socket().close(ignored);
  }

  HttpServer::State& state_;
  std::shared_ptr<beast::tcp_stream> stream_;
  Slot* place_;  // slot_ as what it is
  std::shared_ptr<void> slot_;
  std::string peer_;
  std::chrono::steady_clock::time_point firstHeadDue_;
  std::shared_ptr<Yielder> yielder_;  // while the first head is awaited
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpRequest request_;
  std::optional<HttpResponse> pending_;
  std::shared_ptr<Response> res_;
  std::optional<http::response_serializer<http::string_body>> serializer_;
  unsigned version_ = 11;
  bool keepAlive_ = true;
  bool closeAfter_ = false;
  bool shedding_ = false;
  bool idle_ = false;
  std::size_t lane_ = 0;
};

}  // namespace

std::shared_ptr<Slot> HttpServer::State::newSlot(const std::string& peer) {
  {
    std::lock_guard lock(mutex);
    auto [it, fresh] = connectionsByPeer.try_emplace(peer, 0);
    if (options.maxConnectionsPerPeer != 0 && it->second >= options.maxConnectionsPerPeer)
      return nullptr;
    ++it->second;
  }
  ++open;
  return std::make_shared<Slot>(weak_from_this(), peer);
}

bool HttpServer::State::takeUserPlace(Slot& slot, const std::string& user) {
  if (slot.user == user) return true;
  std::lock_guard lock(mutex);
  if (!user.empty()) {
    auto& count = connectionsByUser[user];
    if (options.maxConnectionsPerUser != 0 && count >= options.maxConnectionsPerUser) {
      if (count == 0) connectionsByUser.erase(user);
      return false;
    }
    ++count;
  }
  if (!slot.user.empty()) Slot::forget(connectionsByUser, slot.user);
  slot.user = user;
  return true;
}

void HttpServer::State::offer(const std::shared_ptr<Yielder>& yielder, bool holdsPlace) {
  std::lock_guard lock(mutex);
  auto& queue = holdsPlace ? unkeptSockets : waitingForHead;
  // Those that were kept or ended stay in the queue until eviction passes them, or until the queue
  // is much longer than there are connections.
  if (queue.size() >= 2 * open.load() + 64) {
    std::erase_if(queue, [](const std::weak_ptr<Yielder>& w) {
      auto y = w.lock();
      return !y || !y->armed.load();
    });
  }
  yielder->offered = std::chrono::steady_clock::now();
  queue.push_back(yielder);
}

bool HttpServer::State::evictOne(bool admittedOnly) {
  std::shared_ptr<Yielder> victim;
  {
    std::lock_guard lock(mutex);
    // Oldest first; `since`: only those offered before it.
    auto takeFrom = [&](std::deque<std::weak_ptr<Yielder>>& queue,
                        std::chrono::steady_clock::time_point since) {
      while (!queue.empty() && !victim) {
        auto y = queue.front().lock();
        if (y && y->armed.load() && y->offered > since) return;
        queue.pop_front();
        if (y && y->armed.exchange(false)) victim = std::move(y);
      }
    };
    const auto now = std::chrono::steady_clock::now();
    if (!admittedOnly) takeFrom(waitingForHead, now);
    takeFrom(unkeptSockets, admittedOnly ? now - kSocketShowTime : now);
  }
  if (!victim) return false;
  if (victim->evict) victim->evict();
  return true;
}

void HttpServer::State::released() {
  if (--open == 0 && stopping) asio::post(io, [this] { io.stop(); });
}

std::shared_ptr<void> HttpServer::State::upgradeSlot(const std::string& peer,
                                                     std::shared_ptr<void> slot) {
  {
    std::lock_guard lock(mutex);
    auto& count = upgradesByPeer[peer];
    if (options.maxUpgradesPerPeer != 0 && count >= options.maxUpgradesPerPeer) return nullptr;
    ++count;
  }
  return std::make_shared<UpgradeSlot>(weak_from_this(), peer, std::move(slot));
}

void HttpServer::State::upgradeEnded(const std::string& peer) {
  std::lock_guard lock(mutex);
  auto it = upgradesByPeer.find(peer);
  if (it != upgradesByPeer.end() && --it->second == 0) upgradesByPeer.erase(it);
}

void HttpServer::State::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || stopping) return;
    if (ec) {
      // Out of descriptors, say: try again shortly instead of spinning.
      retryTimer.expires_after(std::chrono::milliseconds(100));
      retryTimer.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    beast::error_code unknown;
    const auto remote = socket.remote_endpoint(unknown);
    const std::string peer = unknown ? std::string() : remote.address().to_string();
    auto slot = newSlot(peer);
    const std::string* refusal = slot ? nullptr : &kTooManyFromPeer;
    // Full: a connection that has not shown what it is for yet gives its place up.
    if (slot && open.load() > options.maxConnections && !evictOne(false)) {
      slot.reset();
      refusal = &kTooManyConnections;
    }
    if (refusal != nullptr) {
      refuseBusy(std::move(socket), *refusal);
    } else {
      auto conn = std::make_shared<Connection>(std::move(socket), *this, std::move(slot));
      auto yielder = conn->yieldUntilHead();
      {
        std::lock_guard lock(mutex);
        std::erase_if(connections, [](const std::weak_ptr<Connection>& w) { return w.expired(); });
        connections.push_back(conn);
      }
      offer(yielder, false);
      conn->start();
    }
    accept();
  });
}

std::shared_ptr<void> HttpServer::State::refusalPlace() {
  if (++refusing > 64) {
    --refusing;
    return nullptr;
  }
  return std::make_shared<RefusalPlace>(weak_from_this());
}

// Over a cap: a short answer instead of a silent close, unless even those pile up. `answer` lives
// as long as the server.
void HttpServer::State::refuseBusy(tcp::socket socket, const std::string& answer) {
  auto guard = refusalPlace();
  if (!guard) return;  // the socket closes as it goes out of scope
  auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
  stream->expires_after(std::chrono::seconds(2));
  asio::async_write(*stream, asio::buffer(answer),
                    [stream, guard](beast::error_code ec, std::size_t) mutable {
                      if (ec) return;
                      drainThenClose(std::move(stream), std::move(guard));
                    });
}

void HttpServer::State::beginStop() {
  if (stopping.exchange(true)) return;
  beast::error_code ignored;
  acceptor.close(ignored);
  signals.cancel(ignored);
  retryTimer.cancel();
  std::vector<std::shared_ptr<Connection>> live;
  {
    std::lock_guard lock(mutex);
    for (const auto& w : connections) {
      if (auto c = w.lock()) live.push_back(std::move(c));
    }
  }
  for (const auto& c : live) c->drain();
  handler.stopping();
  if (open.load() == 0) return io.stop();
  graceTimer.expires_after(options.shutdownGrace);
  graceTimer.async_wait([this](beast::error_code e) {
    if (!e) {
      std::cerr << "http: " << open.load() << " connection(s) still open after the grace time\n";
      io.stop();
    }
  });
}

HttpServer::HttpServer(ServerOptions options, HttpHandler& handler)
    : state_(std::make_shared<State>(std::move(options), handler)) {}

HttpServer::~HttpServer() {
  // Work still queued on a lane finishes first; what it posts back is dropped with the server.
  for (auto& lane : state_->lanes) lane->join();
}

Status HttpServer::listen() {
  auto& s = *state_;
  beast::error_code ec;
  const auto address = asio::ip::make_address(s.options.host, ec);
  if (ec) return Error{"invalid listen address " + s.options.host};
  const tcp::endpoint endpoint(address, s.options.port);
  s.acceptor.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return Error{"cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) +
                 ": " + ec.message()};
  return okStatus();
}

std::uint16_t HttpServer::port() const {
  beast::error_code ec;
  const auto endpoint = state_->acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

void HttpServer::run() {
  auto& s = *state_;
  s.signals.async_wait([&s](beast::error_code ec, int) {
    if (!ec) s.beginStop();
  });
  s.accept();
  // No exception from one connection ends the server: it is logged and the thread runs on.
  auto work = [&s] {
    while (true) {
      try {
        s.io.run();
        return;
      } catch (const std::exception& e) {
        std::cerr << "http: " << e.what() << "\n";
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < s.options.ioThreads; ++i) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  asio::post(state_->io, [s = state_] { s->beginStop(); });
}

std::optional<HttpRequest> readRequestText(std::string_view bytes, std::size_t bodyLimit) {
  http::request_parser<http::string_body> parser;
  parser.header_limit(32 * 1024);
  parser.body_limit(bodyLimit);
  parser.eager(true);
  beast::error_code ec;
  std::size_t offset = 0;
  while (!ec && !parser.is_done() && offset < bytes.size()) {
    offset += parser.put(asio::buffer(bytes.data() + offset, bytes.size() - offset), ec);
    // The parser wants more than there is. Handing it the same rest again breaks its contract
    // (it asserts on a final chunk without its closing line), so the text ends here: incomplete.
    if (ec == http::error::need_more) {
      ec = {};
      break;
    }
  }
  if (!ec && !parser.is_done() && parser.need_eof()) parser.put_eof(ec);
  if (ec || !parser.is_done() || offset != bytes.size()) return std::nullopt;
  HttpRequest out = requestOf(parser.get());
  out.body = std::move(parser.get().body());
  return out;
}

}  // namespace rivo::backend
