// Reads one row, in rounds, three ways, with the same statement the gateway builds for the request
// (its own query parser, catalogue and SQL builder):
// - libpq: the statement prepared once per connection, role and claims set once per connection;
// - pipeline: the gateway's own database path (its pool and caller transactions: role, claims,
//   read-only, timeout and session check, then the read, one pipelined round trip of prepared
//   statements);
// - gateway: the HTTP request on a kept-alive connection.
// Every connection is opened and every statement prepared in an untimed round first; the three
// take turns within each round, in an order that moves from round to round. Per round it prints
// throughput and p99 of each, then per figure the values of all rounds ("values <name>: ...").
// With the gateway's pid it also counts the gateway's CPU time and thread switches per read.
//   rivo_gateway_bench <gateway-host> <port> <path> <apikey> <token> <gateway.json> <rounds>
//   [<gateway-pid>]
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "../lib/bench_values.h"
#include "caller_transaction.h"
#include "catalogue_loader.h"
#include "gateway_config.h"
#include "identity.h"
#include "pool.h"
#include "query_string.h"
#include "rest_query.h"
#include "sql_builder.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace rivo::backend;

constexpr int kRequests = 8000;  // per row and round
constexpr int kWorkers = 4;

struct Stats {
  double seconds = 0;
  double p99Micros = 0;
  int failures = 0;
};

// One worker's reader: a connection of its own, opened before any clock runs; true when the read
// answered its one row.
using Reader = std::function<bool()>;

// Runs `n` reads on each reader at once; the clock starts once every thread is ready.
Stats timeReads(std::vector<Reader>& readers, int n) {
  std::mutex mutex;
  std::vector<double> all;
  int failures = 0;
  Clock::time_point start;
  std::barrier ready(static_cast<std::ptrdiff_t>(readers.size()) + 1);
  std::vector<std::thread> threads;
  for (auto& read : readers) {
    threads.emplace_back([&] {
      std::vector<double> mine;
      mine.reserve(static_cast<std::size_t>(n));
      int bad = 0;
      ready.arrive_and_wait();
      for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        if (!read()) ++bad;
        mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      }
      std::lock_guard lock(mutex);
      all.insert(all.end(), mine.begin(), mine.end());
      failures += bad;
    });
  }
  start = Clock::now();
  ready.arrive_and_wait();
  for (auto& t : threads) t.join();
  Stats s;
  s.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  s.failures = failures;
  std::sort(all.begin(), all.end());
  if (!all.empty()) s.p99Micros = all[all.size() * 99 / 100];
  return s;
}

// The gateway's CPU ticks and thread switches so far.
struct ProcessCounters {
  double ticks = 0;
  double switches = 0;
};

ProcessCounters countersOf(const std::string& pid) {
  ProcessCounters c;
  if (pid.empty()) return c;
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  if (fields.size() > 12) c.ticks = std::stod(fields[11]) + std::stod(fields[12]);  // utime, stime
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string l; std::getline(status, l);) {
      if (l.find("ctxt_switches:") != std::string::npos)
        c.switches += std::stod(l.substr(l.find(':') + 1));
    }
  }
  return c;
}

// The statement the gateway runs for a GET of `path`, built by its own parser and SQL builder.
rivo::Result<Statement> gatewayRead(const std::string& path, const GatewayConfig& config) {
  const std::string prefix = "/rest/v1/";
  const auto query = path.find('?');
  if (path.rfind(prefix, 0) != 0 || query == std::string::npos)
    return rivo::Error{"a read path /rest/v1/<table>?<query> is needed"};
  const std::string relation = path.substr(prefix.size(), query - prefix.size());
  auto params = parseQueryString(path.substr(query + 1));
  if (!params) return rivo::Error{params.error()};
  auto read = parseReadQuery(relation, params.value());
  if (!read) return rivo::Error{read.error()};
  PgConnPtr conn(PQconnectdb(config.database.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) return rivo::Error{PQerrorMessage(conn.get())};
  auto catalogue = loadCatalogue(conn.get());
  if (!catalogue) return rivo::Error{catalogue.error()};
  auto plan = buildRead(read.value(), catalogue.value(), ReadOptions{},
                        ReadLimits{config.maxEmbedRows, config.maxResponseBytes});
  if (!plan) return rivo::Error{plan.error().message};
  return Statement{plan.value().data.text, plan.value().data.params};
}

bool oneRow(PGresult* r) {
  const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
  PQclear(r);
  return ok;
}

bool prepared(PGresult* r) {
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  return ok;
}

std::vector<const char*> pointers(const Params& params) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::cerr
        << "usage: rivo_gateway_bench host port path apikey token gateway.json rounds [pid]\n";
    return 2;
  }
  const std::string host = argv[1], port = argv[2], path = argv[3], apikey = argv[4],
                    token = argv[5];
  const int rounds = std::max(5, std::atoi(argv[7]));
  const std::string gatewayPid = argc == 9 ? argv[8] : "";
  auto config = loadGatewayConfig(argv[6]);
  if (!config) {
    std::cerr << config.error() << "\n";
    return 2;
  }
  auto identity = identifyToken(token, config.value(), unixNow());
  if (!identity || !identity.value().signedIn()) {
    std::cerr << "the token is not a signed-in user's\n";
    return 2;
  }
  const Caller caller = identity.value();
  auto read = gatewayRead(path, config.value());
  if (!read) {
    std::cerr << "the gateway's statement: " << read.error() << "\n";
    return 2;
  }
  const Statement statement = read.value();
  const auto values = pointers(statement.params);
  const int count = static_cast<int>(values.size());

  // libpq: the role and claims once per connection, the statement prepared once.
  std::vector<PgConnPtr> plainConns;
  std::vector<Reader> plain;
  for (int w = 0; w < kWorkers; ++w) {
    PgConnPtr conn(PQconnectdb(config.value().database.c_str()), &PQfinish);
    const std::string claims = caller.claims.dump();
    const char* setup[] = {caller.role.c_str(), claims.c_str()};
    if (PQstatus(conn.get()) != CONNECTION_OK ||
        !oneRow(PQexecParams(conn.get(),
                             "SELECT set_config('role', $1, false), "
                             "set_config('request.jwt.claims', $2, false)",
                             2, nullptr, setup, nullptr, nullptr, 0)) ||
        !prepared(PQprepare(conn.get(), "read", statement.sql.c_str(), count, nullptr))) {
      std::cerr << "libpq: " << PQerrorMessage(conn.get()) << "\n";
      return 1;
    }
    PGconn* c = conn.get();
    plain.emplace_back([c, &values, count] {
      return oneRow(PQexecPrepared(c, "read", count, values.data(), nullptr, nullptr, 0));
    });
    plainConns.push_back(std::move(conn));
  }

  // The gateway's own pipeline, on a pool of one connection per worker.
  PgPool pool(config.value().database, kWorkers);
  CallerTransactions transactions(
      pool, TransactionLimits{config.value().readTimeoutMs, config.value().statementTimeoutMs});
  std::vector<Reader> pipeline(kWorkers, [&] {
    auto out = transactions.run(caller, true, {statement});
    return out.ok() && out.value().size() == 1 && out.value().front().rows() == 1 &&
           out.value().front().text(0, 0) == "1";
  });

  // The gateway: one kept-alive connection per worker.
  boost::asio::io_context io;
  std::vector<std::unique_ptr<tcp::socket>> sockets;
  std::vector<std::unique_ptr<beast::flat_buffer>> buffers;
  std::vector<Reader> gateway;
  tcp::resolver resolver(io);
  for (int w = 0; w < kWorkers; ++w) {
    auto socket = std::make_unique<tcp::socket>(io);
    boost::asio::connect(*socket, resolver.resolve(host, port));
    socket->set_option(tcp::no_delay(true));
    auto buffer = std::make_unique<beast::flat_buffer>();
    gateway.emplace_back([&, s = socket.get(), b = buffer.get()] {
      http::request<http::empty_body> req{http::verb::get, path, 11};
      req.set(http::field::host, host);
      req.set("apikey", apikey);
      req.set(http::field::authorization, "Bearer " + token);
      req.keep_alive(true);
      http::write(*s, req);
      http::response<http::string_body> res;
      http::read(*s, *b, res);
      return res.result_int() == 200 && res.body().size() >= 3;
    });
    sockets.push_back(std::move(socket));
    buffers.push_back(std::move(buffer));
  }

  const std::vector<std::pair<const char*, std::vector<Reader>*>> rows = {
      {"libpq", &plain}, {"pipeline", &pipeline}, {"gateway", &gateway}};
  // Untimed: connections, prepared statements, caches, the gateway's pool.
  for (const auto& [name, readers] : rows) timeReads(*readers, 500);

  std::map<std::string, std::vector<double>> figures;
  int failures = 0;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  for (int round = 0; round < rounds; ++round) {
    std::map<std::string, Stats> stats;
    ProcessCounters used;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto& [name, readers] = rows[(k + static_cast<std::size_t>(round)) % rows.size()];
      const ProcessCounters before = countersOf(gatewayPid);
      stats[name] = timeReads(*readers, kRequests / kWorkers);
      if (std::string(name) == "gateway") {
        const ProcessCounters after = countersOf(gatewayPid);
        used = {after.ticks - before.ticks, after.switches - before.switches};
      }
      failures += stats[name].failures;
    }
    std::printf("round %d:", round + 1);
    for (const auto& [name, readers] : rows) {
      const Stats& s = stats[name];
      std::printf("  %s %.0f reads/s p99 %.0f us%s", name, kRequests / s.seconds, s.p99Micros,
                  s.failures ? " (failures)" : "");
    }
    std::printf("\n");
    const Stats &p = stats["libpq"], &l = stats["pipeline"], &g = stats["gateway"];
    figures["gateway_reads/libpq"].push_back(p.seconds / g.seconds);
    figures["gateway_p99/libpq"].push_back(g.p99Micros / p.p99Micros);
    figures["pipeline_reads/libpq"].push_back(p.seconds / l.seconds);
    figures["gateway_reads/pipeline"].push_back(l.seconds / g.seconds);
    if (!gatewayPid.empty()) {
      figures["gateway_cpu_us/read"].push_back(used.ticks * 1e6 /
                                               static_cast<double>(ticksPerSecond) / kRequests);
      figures["gateway_switches/read"].push_back(used.switches / kRequests);
    }
  }
  std::printf("%d single-row reads per row and round, %d workers, %d rounds\n", kRequests, kWorkers,
              rounds);
  for (const auto& [name, v] : figures) rivo::bench::printValues(name, v);
  return failures == 0 ? 0 : 1;
}
