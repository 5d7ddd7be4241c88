/*
 * Accepts TCP connections and gives each its own detached thread, which reads requests one after
 * another, passes them to the gateway and writes back the answers. serve binds the listener and
 * starts the threads; session owns one socket until the peer closes, an error occurs or keep-alive
 * ends. Each request is read header first, because the size allowed for the body depends on method
 * and target. A WebSocket upgrade leaves this loop and passes its socket to the gateway's realtime
 * side.
 */
#include "http_server.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <atomic>
#include <iostream>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace rivo::backend {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr int kMaxConnections = 512;
// Raised by the accept loop and lowered by the session threads, hence atomic.
std::atomic<int> openConnections{0};

// Moves the body out of `req`: uploads are large.
HttpRequest toRequest(http::request<http::string_body>& req) {
  HttpRequest out;
  out.method = std::string(req.method_string());
  const std::string target(req.target());
  // Only the first "?" splits: "/a?x=1?y" gives path "/a" and query "x=1?y". Without one,
  // substr(0, npos) keeps the whole target as the path.
  const auto q = target.find('?');
  out.path = target.substr(0, q);
  out.query = q == std::string::npos ? "" : target.substr(q + 1);
  for (const auto& field : req) {
    std::string name(field.name_string());
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Names are stored in lower case, so lookups must use lower case too; of a repeated header the
    // last value stays.
    out.headers[name] = std::string(field.value());
  }
  out.body = std::move(req.body());
  return out;
}

void writeResponse(tcp::socket& socket, const HttpResponse& r, unsigned version, bool keepAlive,
                   bool head, beast::error_code& ec) {
  http::response<http::string_body> res{static_cast<http::status>(r.status), version};
  for (const auto& [k, v] : r.headers) res.set(k, v);
  res.keep_alive(keepAlive);
  res.body() = r.body;
  // Needs the body in place, since it derives Content-Length from it. A HEAD answer thus carries
  // the length of the body it leaves out.
  res.prepare_payload();
  if (head) {
    http::response_serializer<http::string_body> sr{res};
    sr.split(true);
    http::write_header(socket, sr, ec);
  } else {
    http::write(socket, res, ec);
  }
}

// After refusing an oversized request, read (and drop) what the client is still sending for a short
// while, so that it sees the answer instead of a reset connection.
void drainInput(tcp::socket& socket) {
  timeval shortTimeout{2, 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &shortTimeout, sizeof shortTimeout);
  beast::error_code ec;
  socket.shutdown(tcp::socket::shutdown_send, ec);
  std::array<char, 64 * 1024> sink{};
  std::size_t total = 0;
  while (!ec && total < 64u * 1024 * 1024) total += socket.read_some(asio::buffer(sink), ec);
}

void session(tcp::socket socket, Gateway& gateway) {
  timeval timeout{60, 0};  // an idle or stalled client releases its thread after a minute
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  socket.set_option(tcp::no_delay(true));
  // Outlives the single request: bytes read past one message stay here for the next read_header,
  // so it must not move into the loop.
  beast::flat_buffer buffer;
  // Without room up front Beast reads a large body in ~1 KiB pieces, one recv each.
  buffer.reserve(64 * 1024);
  while (true) {
    http::request_parser<http::string_body> parser;
    // The header decides the body limit: only the upload route takes more than max_body_bytes.
    parser.body_limit(gateway.largestBodyLimit());
    parser.header_limit(32 * 1024);
    beast::error_code ec;
    http::read_header(socket, buffer, parser, ec);
    if (!ec) {
      const auto& head = parser.get();
      const std::size_t limit = gateway.bodyLimit(
          std::string_view(head.method_string().data(), head.method_string().size()),
          std::string_view(head.target().data(), head.target().size()));
      const auto length = parser.content_length();
      // A declared length is refused before the body is read and before a waiting client is told
      // to continue. A chunked body has no length here; the parser's limit stops it during the
      // read.
      if (length && *length > limit) {
        ec = http::error::body_limit;
      } else {
        parser.body_limit(limit);
        // Clients that ask first (curl does for large uploads) get the go-ahead at once.
        if (beast::iequals(head[http::field::expect], "100-continue")) {
          http::response<http::empty_body> go{http::status::continue_, head.version()};
          http::write(socket, go, ec);
        }
        if (!ec) http::read(socket, buffer, parser, ec);
      }
    }
    if (ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset)
      break;
    if (ec) {
      const bool tooLarge = ec == http::error::body_limit || ec == http::error::header_limit;
      // Comparing categories catches every error of Beast's HTTP parser, not just bad_target;
      // socket errors belong to other categories and end the connection without an answer.
      if (tooLarge || ec.category() == http::make_error_code(http::error::bad_target).category()) {
        HttpResponse r = tooLarge
                             ? HttpResponse::json(413, {{"message", "Request too large"}})
                             : HttpResponse::json(400, {{"message", "Malformed HTTP request"}});
        beast::error_code writeEc;
        // 11 is Beast's form of HTTP/1.1; after an error the parser may hold no usable version.
        // The connection closes, as the rest of the input can no longer be split into requests.
        writeResponse(socket, r, 11, false, false, writeEc);
        if (tooLarge) drainInput(socket);
      }
      break;
    }
    auto& req = parser.get();
    // Moves the body out of req; its method, header fields and version stay intact for the upgrade
    // and keep-alive checks below.
    const HttpRequest request = toRequest(req);
    if (beast::websocket::is_upgrade(req)) {
      if (!gateway.realtimeAllowed(request)) {
        writeResponse(socket, HttpResponse::json(401, {{"message", "Invalid API key or origin"}}),
                      req.version(), false, false, ec);
        break;
      }
      timeval none{0, 0};  // change feeds stay open without traffic between heartbeats
      setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
      // The socket is handed over, so this returns instead of breaking: the shutdown after the
      // loop must not touch it.
      gateway.realtime().serve(std::move(socket), req);
      return;
    }
    const HttpResponse response = gateway.handle(request);
    const bool keepAlive = req.keep_alive();
    writeResponse(socket, response, req.version(), keepAlive, request.method == "HEAD", ec);
    if (ec || !keepAlive) break;
  }
  beast::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace

Status serve(Gateway& gateway) {
  asio::io_context io;
  beast::error_code ec;
  const auto address = asio::ip::make_address(gateway.config().listenHost, ec);
  if (ec) return Error{"invalid listen address " + gateway.config().listenHost};
  tcp::acceptor acceptor(io);
  const tcp::endpoint endpoint(address, gateway.config().listenPort);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return Error{"cannot listen on " + gateway.config().listenHost + ":" +
                 std::to_string(gateway.config().listenPort) + ": " + ec.message()};
  // Prints the port of the socket, not of the setting: with a configured port 0 the system picks
  // one.
  std::cerr << "gateway: listening on " << gateway.config().listenHost << ":"
            << acceptor.local_endpoint().port() << std::endl;
  while (true) {
    tcp::socket socket(io);
    acceptor.accept(socket, ec);
    if (ec) continue;
    if (openConnections.load() >= kMaxConnections)
      continue;  // the socket closes as it goes out of scope
    // Counted before the thread starts, so the next accept already sees this connection. The
    // detached thread refers to gateway, which must outlive it.
    ++openConnections;
    std::thread([s = std::move(socket), &gateway]() mutable {
      session(std::move(s), gateway);
      --openConnections;
    }).detach();
  }
}

}  // namespace rivo::backend
