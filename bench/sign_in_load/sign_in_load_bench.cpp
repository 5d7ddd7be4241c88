// REST point reads on 64 kept-alive connections for a few seconds, alone and while 64 clients sign
// in without pause, and the ratio of the two read rates: password checks run on workers of their
// own and hold no database connection, so reads keep their pace. Also the time of a sign-in with an
// unknown address against one with a known address (the same work, so near 1).
//   rivo_sign_in_load_bench <host> <port> <apikey> <token> <read-path> <email> <password>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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

struct Args {
  feeds_bench::Target target;
  std::string token, path, email, password;
};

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
      threads.emplace_back([&] {
        while (!stop) {
          try {
            feeds_bench::signIn(a.target, a.email, a.password);
            ++signed_;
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
  return failuresAlone + failuresLoaded == 0 ? 0 : 1;
}
