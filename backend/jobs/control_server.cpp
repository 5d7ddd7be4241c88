/*
 * Serves HTTP on a loopback port from a single thread, one request per connection. The accept loop
 * reads a request, lets answer() act on the clock and the runner, writes the JSON reply and
 * closes. Rounds run on this same thread, so another client waits until the current one has its
 * reply. Runner and clock are held by reference and must outlive the server.
 */
#include "control_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <charconv>
#include <iostream>

namespace rivo::jobs {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

struct ControlServer::Impl {
  Impl(JobRunner& r, ManualClock& c, std::uint16_t port)
      : runner(r), clock(c), acceptor(io, {asio::ip::make_address("127.0.0.1"), port}) {}

  http::response<http::string_body> answer(const http::request<http::string_body>& req) {
    const std::string target(req.target());
    const std::string path = target.substr(0, target.find('?'));
    nlohmann::json body;
    int status = 200;
    if (req.method() == http::verb::post && path == "/advance") {
      // A missing or unreadable number leaves this at 0: the clock stands still, but the round
      // still runs. The upper bound below is 366 days, or 31622400 seconds.
      long seconds = 0;
      const auto at = target.find("seconds=");
      if (at != std::string::npos) {
        const char* b = target.data() + at + 8;
        std::from_chars(b, target.data() + target.size(), seconds);
      }
      if (seconds < 0 || seconds > 366L * 24 * 3600) {
        status = 400;
        body = {{"message", "seconds out of range"}};
      } else {
        clock.advance(std::chrono::seconds(seconds));
        body = {{"now", isoTime(clock.now())}, {"reports", runner.runDue()}};
      }
    } else if (req.method() == http::verb::post && path == "/run") {
      body = {{"now", isoTime(clock.now())}, {"reports", runner.runDue()}};
    } else if (req.method() == http::verb::get && path == "/now") {
      body = {{"now", isoTime(clock.now())}};
    } else {
      status = 404;
      body = {{"message", "no such route"}};
    }
    http::response<http::string_body> res{static_cast<http::status>(status), req.version()};
    res.set(http::field::content_type, "application/json");
    res.keep_alive(false);
    res.body() = body.dump();
    // Sets Content-Length from the body, so the body must be in place first.
    res.prepare_payload();
    return res;
  }

  void loop() {
    while (!stopping) {
      tcp::socket socket(io);
      boost::system::error_code ec;
      acceptor.accept(socket, ec);
      // The destructor's own connection ends up here with stopping set and gets no answer.
      if (ec || stopping) continue;
      boost::beast::flat_buffer buffer;
      http::request<http::string_body> req;
      http::read(socket, buffer, req, ec);
      if (ec) continue;
      auto res = answer(req);
      http::write(socket, res, ec);
      socket.shutdown(tcp::socket::shutdown_both, ec);
    }
  }

  JobRunner& runner;
  ManualClock& clock;
  // Declared before the acceptor, which is built from it.
  asio::io_context io;
  tcp::acceptor acceptor;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

ControlServer::ControlServer(JobRunner& runner, ManualClock& clock, std::uint16_t port)
    : impl_(std::make_unique<Impl>(runner, clock, port)) {
  std::cerr << "jobs: test control on 127.0.0.1:" << impl_->acceptor.local_endpoint().port()
            << "\n";
  impl_->thread = std::thread([this] { impl_->loop(); });
}

ControlServer::~ControlServer() {
  // Set before connecting; otherwise the loop could use up the wake-up connection and block in
  // accept again.
  impl_->stopping = true;
  // A connection of our own ends the blocking accept.
  boost::system::error_code ec;
  asio::io_context io;
  tcp::socket wake(io);
  wake.connect(impl_->acceptor.local_endpoint(), ec);
  if (impl_->thread.joinable()) impl_->thread.join();
  // Closed only after the join, since the loop uses the acceptor until then.
  impl_->acceptor.close(ec);
}

}  // namespace rivo::jobs
