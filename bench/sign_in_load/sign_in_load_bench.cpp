// REST point reads on 64 kept-alive connections for a few seconds, alone and while 64 clients (each
// from its own loopback address) sign in without pause, and the ratio of the two read rates:
// password checks run on workers of their own and hold no database connection, so reads keep their
// pace. Also the time of a sign-in with an unknown address against one with a known address (the
// same work, so near 1), and the time of a correct sign-in of a second client while one client
// floods 300 concurrent wrong ones: the password workers take clients in turn and a client's
// guesses are limited, so it waits for no flood.
//   rivo_sign_in_load_bench <host> <port> <apikey> <token> <read-path> <email> <password>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>

#include "bench_http.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kReaders = 64;
constexpr int kSigners = 64;
constexpr auto kPhase = std::chrono::seconds(4);
constexpr int kFlood = 300;
constexpr int kFloodRounds = 20;

struct Args {
  feeds_bench::Target target;
  std::string token, path, email, password;
};

// One POST of a JSON body on a fresh connection from the loopback address `from`; the status.
unsigned postFrom(const feeds_bench::Target& target, const std::string& from,
                  const std::string& path, const std::string& body) {
  boost::asio::io_context io;
  tcp::resolver resolver(io);
  tcp::socket socket(io);
  const auto endpoints = resolver.resolve(target.host, target.port);
  socket.open(endpoints.begin()->endpoint().protocol());
  socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
  socket.connect(*endpoints.begin());
  http::request<http::string_body> req{http::verb::post, path, 11};
  req.set(http::field::host, target.host);
  req.set("apikey", target.apiKey);
  req.set(http::field::authorization, "Bearer " + target.apiKey);
  req.set(http::field::content_type, "application/json");
  req.body() = body;
  req.prepare_payload();
  http::write(socket, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(socket, buffer, res);
  beast::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  return res.result_int();
}

unsigned signInFrom(const Args& a, const std::string& from, const std::string& email,
                    const std::string& password) {
  return postFrom(a.target, from, "/auth/v1/token?grant_type=password",
                  nlohmann::json{{"email", email}, {"password", password}}.dump());
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  double five = 0;
  double fifteen = 0;
  in >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

// Reads until `stop`; returns the number of successful reads.
long readLoop(const Args& a, const std::atomic<bool>& stop, std::atomic<long>& failures) {
  boost::asio::io_context io;
  tcp::resolver resolver(io);
  tcp::socket socket(io);
  boost::asio::connect(socket, resolver.resolve(a.target.host, a.target.port));
  socket.set_option(tcp::no_delay(true));
  beast::flat_buffer buffer;
  long done = 0;
  while (!stop) {
    http::request<http::empty_body> req{http::verb::get, a.path, 11};
    req.set(http::field::host, a.target.host);
    req.set("apikey", a.target.apiKey);
    req.set(http::field::authorization, "Bearer " + a.token);
    req.keep_alive(true);
    http::write(socket, req);
    http::response<http::string_body> res;
    http::read(socket, buffer, res);
    if (res.result_int() == 200) {
      ++done;
    } else {
      ++failures;
    }
  }
  return done;
}

double readsPerSecond(const Args& a, bool withSignIns, long& signIns, long& failures) {
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::atomic<long> signed_{0};
  std::atomic<long> failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kReaders; ++i)
    threads.emplace_back([&] { reads += readLoop(a, stop, failed); });
  if (withSignIns) {
    for (int i = 0; i < kSigners; ++i) {
      threads.emplace_back([&, from = "127.0.1." + std::to_string(i + 1)] {
        while (!stop) {
          try {
            if (signInFrom(a, from, a.email, a.password) == 200) {
              ++signed_;
            } else {
              ++failed;
            }
          } catch (const std::exception&) {
            ++failed;
          }
        }
      });
    }
  }
  const auto start = Clock::now();
  std::this_thread::sleep_for(kPhase);
  stop = true;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& t : threads) t.join();
  signIns = signed_;
  failures = failed;
  return static_cast<double>(reads) / seconds;
}

// Median milliseconds of `n` sign-ins, each with the address that `email(i)` gives.
template <typename Email>
double medianSignInMs(const Args& a, int n, Email email) {
  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    const nlohmann::json body = {{"email", email(i)}, {"password", a.password}};
    const auto t0 = Clock::now();
    feeds_bench::request(a.target, http::verb::post, "/auth/v1/token?grant_type=password",
                         a.target.apiKey, "application/json", body.dump());
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

struct FloodFigures {
  std::vector<double> ms;  // the second client's sign-ins, one per round
  long checked = 0;        // wrong guesses whose password was checked (400)
  long refused = 0;        // refused at once (429)
  long failures = 0;       // anything else, the second client's included
};

// Rounds of 300 concurrent wrong sign-ins from one client (a new one each round, whose limit is
// still whole), each for another address; once the first answer is back a second client signs in
// correctly and is timed.
FloodFigures signInsDuringFloods(const Args& a) {
  FloodFigures out;
  for (int round = 0; round < kFloodRounds; ++round) {
    const std::string flooder = "127.0.2." + std::to_string(round + 1);
    std::atomic<long> answered{0};
    std::atomic<long> checked{0};
    std::atomic<long> refused{0};
    std::atomic<long> other{0};
    std::vector<std::thread> flood;
    flood.reserve(kFlood);
    for (int i = 0; i < kFlood; ++i) {
      flood.emplace_back([&, i] {
        const std::string email =
            "flood-" + std::to_string(round) + "-" + std::to_string(i) + "@bench.rivo";
        try {
          const unsigned status = signInFrom(a, flooder, email, "wrong-guess");
          ++(status == 400 ? checked : status == 429 ? refused : other);
        } catch (const std::exception&) {
          ++other;
        }
        ++answered;
      });
    }
    while (answered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto t0 = Clock::now();
    const unsigned status = signInFrom(a, "127.0.3.1", a.email, a.password);
    out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (status != 200) ++out.failures;
    for (auto& t : flood) t.join();
    out.checked += checked;
    out.refused += refused;
    out.failures += other;
  }
  std::sort(out.ms.begin(), out.ms.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: rivo_sign_in_load_bench host port apikey token read-path email password\n";
    return 2;
  }
  Args a{{argv[1], argv[2], argv[3]}, argv[4], argv[5], argv[6], argv[7]};
  long signIns = 0;
  long failuresAlone = 0;
  long failuresLoaded = 0;
  const double alone = readsPerSecond(a, false, signIns, failuresAlone);
  const double loaded = readsPerSecond(a, true, signIns, failuresLoaded);
  std::printf("%d connections of point reads, %lld s each\n", kReaders,
              static_cast<long long>(kPhase.count()));
  std::printf("reads alone            %8.0f reads/s\n", alone);
  std::printf("reads with %d sign-ins %8.0f reads/s   (%ld sign-ins, %.1f/s)\n", kSigners, loaded,
              signIns, static_cast<double>(signIns) / static_cast<double>(kPhase.count()));
  std::printf("ratio with/without sign-ins: %.2f (goal >= 0.7)\n", loaded / alone);
  const double known = medianSignInMs(a, 9, [&](int) { return a.email; });
  const double unknown =
      medianSignInMs(a, 9, [](int i) { return "nobody-" + std::to_string(i) + "@bench.rivo"; });
  std::printf(
      "sign-in median: known address %.1f ms, unknown address %.1f ms, ratio %.2f (goal ~1)\n",
      known, unknown, unknown / known);
  const std::string loadBefore = loadAverage();
  const auto flood = signInsDuringFloods(a);
  const auto at = [&](double q) {
    return flood.ms[std::min(flood.ms.size() - 1,
                             static_cast<std::size_t>(q * static_cast<double>(flood.ms.size())))];
  };
  std::printf(
      "second client's sign-in while one client floods %d wrong ones (%d rounds): p50 %.0f ms, "
      "p99 %.0f ms (goal <= 1000 ms)\n",
      kFlood, kFloodRounds, at(0.5), at(0.99));
  std::printf(
      "  flood answers: %ld checked (400), %ld refused at once (429); load average %s -> %s\n",
      flood.checked, flood.refused, loadBefore.c_str(), loadAverage().c_str());
  return failuresAlone + failuresLoaded + flood.failures == 0 ? 0 : 1;
}
