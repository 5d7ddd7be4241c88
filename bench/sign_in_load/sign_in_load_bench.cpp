// REST point reads on 64 kept-alive connections for two seconds, alone and while 64 clients (each
// from its own loopback address) sign in without pause, and the ratio of the two read rates:
// password checks run on workers of their own and hold no database connection, so reads keep their
// pace. Also the time of a sign-in with an unknown address against one with a known address (the
// same work, so near 1), and the time of a correct sign-in of a second client while one client
// floods 300 concurrent wrong ones: the password workers take clients in turn and a client's
// guesses are limited, so it waits for no flood. Each figure is taken in rounds, the two sides of
// a pair taking turns ("values <name>: <one value per round>").
//   rivo_sign_in_load_bench <host> <port> <apikey> <token> <read-path> <email> <password> [rounds]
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

#include "../lib/bench_values.h"
#include "bench_http.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kReaders = 64;
constexpr int kSigners = 64;
constexpr auto kPhase = std::chrono::seconds(2);
constexpr int kFlood = 300;
constexpr int kFloodsPerRound = 4;
constexpr int kSignInsPerRound = 3;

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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of one sign-in with `email`.
double signInMs(const Args& a, const std::string& email) {
  const nlohmann::json body = {{"email", email}, {"password", a.password}};
  const auto t0 = Clock::now();
  feeds_bench::request(a.target, http::verb::post, "/auth/v1/token?grant_type=password",
                       a.target.apiKey, "application/json", body.dump());
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct FloodFigures {
  std::vector<double> ms;  // the second client's sign-ins, one per flood
  long checked = 0;        // wrong guesses whose password was checked (400)
  long refused = 0;        // refused at once (429)
  long failures = 0;       // anything else, the second client's included
};

// Floods of 300 concurrent wrong sign-ins from one client (a new one each flood, whose limit is
// still whole), each for another address; once the first answer is back a second client signs in
// correctly and is timed.
FloodFigures signInsDuringFloods(const Args& a, int floods, int& used) {
  FloodFigures out;
  for (int f = 0; f < floods; ++f) {
    const int round = used++;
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
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::cerr << "usage: rivo_sign_in_load_bench host port apikey token read-path email password "
                 "[rounds]\n";
    return 2;
  }
  Args a{{argv[1], argv[2], argv[3]}, argv[4], argv[5], argv[6], argv[7]};
  const int rounds = std::max(5, argc == 9 ? std::atoi(argv[8]) : 5);
  long failures = 0;
  std::vector<double> withWithout, alones, loadeds;
  long signIns = 0;
  for (int round = 0; round < rounds; ++round) {
    long signed_ = 0;
    long failed = 0;
    double alone = 0;
    double loaded = 0;
    // The first of the pair moves from round to round.
    for (int k = 0; k < 2; ++k) {
      const bool withSignIns = (k == 0) == (round % 2 == 1);
      (withSignIns ? loaded : alone) = readsPerSecond(a, withSignIns, signed_, failed);
      failures += failed;
      if (withSignIns) signIns += signed_;
    }
    alones.push_back(alone);
    loadeds.push_back(loaded);
    withWithout.push_back(loaded / alone);
  }
  std::printf("%d connections of point reads, %lld s each, %d rounds\n", kReaders,
              static_cast<long long>(kPhase.count()), rounds);
  std::printf("reads alone            %8.0f reads/s (median)\n", median(alones));
  std::printf("reads with %d sign-ins %8.0f reads/s (median; %ld sign-ins, %.1f/s)\n", kSigners,
              median(loadeds), signIns,
              static_cast<double>(signIns) / static_cast<double>(kPhase.count() * rounds));
  rivo::bench::printValues("reads_with/without_sign_ins", withWithout);

  std::vector<double> unknownKnown;
  int nobody = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> known, unknown;
    for (int i = 0; i < kSignInsPerRound; ++i) {
      const bool knownFirst = (i + round) % 2 == 0;
      for (int k = 0; k < 2; ++k) {
        if ((k == 0) == knownFirst) {
          known.push_back(signInMs(a, a.email));
        } else {
          unknown.push_back(signInMs(a, "nobody-" + std::to_string(nobody++) + "@bench.rivo"));
        }
      }
    }
    unknownKnown.push_back(median(unknown) / median(known));
  }
  rivo::bench::printValues("sign_in_unknown/known_address", unknownKnown);

  const std::string loadBefore = loadAverage();
  std::vector<double> slowest;
  std::vector<double> all;
  long checked = 0, refused = 0;
  int floods = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto flood = signInsDuringFloods(a, kFloodsPerRound, floods);
    slowest.push_back(*std::max_element(flood.ms.begin(), flood.ms.end()));
    all.insert(all.end(), flood.ms.begin(), flood.ms.end());
    checked += flood.checked;
    refused += flood.refused;
    failures += flood.failures;
  }
  std::printf(
      "second client's sign-in while one client floods %d wrong ones (%d floods): median %.0f ms, "
      "slowest %.0f ms (goal <= 1000 ms)\n",
      kFlood, floods, median(all), *std::max_element(all.begin(), all.end()));
  std::printf(
      "  flood answers: %ld checked (400), %ld refused at once (429); load average %s -> %s\n",
      checked, refused, loadBefore.c_str(), loadAverage().c_str());
  rivo::bench::printValues("sign_in_during_flood_slowest_ms", slowest);
  return failures == 0 ? 0 : 1;
}
