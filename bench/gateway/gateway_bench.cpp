// Reads one row N times, through the gateway (HTTP keep-alive, one connection per worker) and
// through libpq directly (one connection per worker, same SQL, same role and claims), and prints
// throughput and p99 latency of both and their ratios. The direct path sends the statement unnamed,
// as a plain client does; the gateway keeps its statements prepared per pooled connection and adds
// the token check, the session check and the role setup of every request.
//   rivo_gateway_bench <gateway-host> <port> <path> <apikey> <token> <conninfo> <claims-json> <sql>
//   <param>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kRequests = 10000;
constexpr int kWorkers = 4;

struct Stats {
  double seconds = 0;
  double p99Micros = 0;
  int failures = 0;
};

Stats summarize(std::vector<double> latencies, double seconds, int failures) {
  std::sort(latencies.begin(), latencies.end());
  Stats s;
  s.seconds = seconds;
  s.failures = failures;
  if (!latencies.empty()) s.p99Micros = latencies[latencies.size() * 99 / 100];
  return s;
}

template <typename Work>
Stats runWorkers(Work work) {
  std::mutex mutex;
  std::vector<double> all;
  int failures = 0;
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&] {
      std::vector<double> mine;
      const int bad = work(kRequests / kWorkers, mine);
      std::lock_guard lock(mutex);
      all.insert(all.end(), mine.begin(), mine.end());
      failures += bad;
    });
  }
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return summarize(std::move(all), seconds, failures);
}

void print(const char* name, const Stats& s) {
  std::printf("%-8s %8.0f reads/s   p99 %7.0f us   failures %d\n", name, kRequests / s.seconds,
              s.p99Micros, s.failures);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::cerr
        << "usage: rivo_gateway_bench host port path apikey token conninfo claims sql param\n";
    return 2;
  }
  const std::string host = argv[1], port = argv[2], path = argv[3], apikey = argv[4],
                    token = argv[5];
  const std::string conninfo = argv[6], claims = argv[7], sql = argv[8], param = argv[9];

  const Stats direct = runWorkers([&](int n, std::vector<double>& lat) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    int bad = 0;
    const char* setupValues[] = {claims.c_str()};
    PQclear(PQexec(conn, "SET ROLE authenticated"));
    PQclear(PQexecParams(conn, "SELECT set_config('request.jwt.claims', $1, false)", 1, nullptr,
                         setupValues, nullptr, nullptr, 0));
    const char* values[] = {param.c_str()};
    for (int i = 0; i < n; ++i) {
      const auto t0 = Clock::now();
      PGresult* r = PQexecParams(conn, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
      if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) ++bad;
      PQclear(r);
      lat.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    PQfinish(conn);
    return bad;
  });

  const Stats gateway = runWorkers([&](int n, std::vector<double>& lat) {
    boost::asio::io_context io;
    tcp::resolver resolver(io);
    tcp::socket socket(io);
    boost::asio::connect(socket, resolver.resolve(host, port));
    socket.set_option(tcp::no_delay(true));
    beast::flat_buffer buffer;
    int bad = 0;
    for (int i = 0; i < n; ++i) {
      const auto t0 = Clock::now();
      http::request<http::empty_body> req{http::verb::get, path, 11};
      req.set(http::field::host, host);
      req.set("apikey", apikey);
      req.set(http::field::authorization, "Bearer " + token);
      req.keep_alive(true);
      http::write(socket, req);
      http::response<http::string_body> res;
      http::read(socket, buffer, res);
      if (res.result_int() != 200 || res.body().size() < 3) ++bad;
      lat.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return bad;
  });

  std::printf("%d single-row reads, %d workers\n", kRequests, kWorkers);
  print("libpq", direct);
  print("gateway", gateway);
  std::printf("throughput ratio gateway/libpq: %.2f (goal >= 0.75)\n",
              direct.seconds / gateway.seconds);
  std::printf("p99 ratio gateway/libpq:        %.2f (goal <= 1.5)\n",
              gateway.p99Micros / direct.p99Micros);
  return direct.failures + gateway.failures == 0 ? 0 : 1;
}
