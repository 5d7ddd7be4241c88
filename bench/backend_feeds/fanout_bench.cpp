// Fan-out of one row change to many change-feed subscribers: N websocket clients (each its own
// sign-in, so each its own session) join a channel on `notifications` filtered to one user; the
// bench then commits E updates of one of that user's rows directly through libpq and measures, per
// delivery, the time from the return of the committing statement to the arrival at the client, in
// rounds of E changes each: per round the p99 until every subscriber has a change
// ("values feeds_fanout_p99_ms: ...").
//   rivo_feeds_fanout_bench <host> <port> <apikey> <email> <password> <user-id> <conninfo>
//                           [clients=100] [events=100] [rounds=5]
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <boost/beast/websocket.hpp>

#include "../lib/bench_values.h"
#include "bench_http.h"

namespace {

using namespace feeds_bench;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The first 10 changes are committed and awaited like the others but left out of the timings.
constexpr int kWarmup = 10;
constexpr auto kEventTimeout = std::chrono::seconds(3);

// Shared by the main thread, which waits on it, and the reader thread, which fills it; the mutex
// guards all the data once the reader runs.
struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  // arrivals[event][client]; an unset time point means "not arrived".
  std::vector<std::vector<Clock::time_point>> at;
  // Distinct clients that have each event. Only a first arrival raises it, so it stops at the
  // number of clients and the wait can test for equality.
  std::vector<int> count;
  // Changes that arrive twice for one client, or whose number is absent or out of range.
  int unexpected = 0;
};

// One subscriber. Its index is both its column in Arrivals::at and the suffix of its channel
// topic, so it must be unique and below the client count.
struct Client {
  Client(boost::asio::io_context& io, int i) : ws(io), index(i) {}
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  int index;
};

// "feeds-<n>" in the row's body tells which committed change a message belongs to.
int eventOf(const json& msg) {
  // Replies and other protocol messages end here with -1, which readLoop tells apart from a change
  // with a foreign body by looking at the event again.
  if (msg.value("event", "") != "postgres_changes") return -1;
  const json& record = msg["payload"]["data"]["record"];
  if (!record.is_object() || !record.contains("body") || !record["body"].is_string()) return -1;
  const std::string body = record["body"].get<std::string>();
  // rfind with position 0 matches only at the start: "feeds-12" passes and yields 12, "x-feeds-12"
  // yields -1.
  if (body.rfind("feeds-", 0) != 0) return -1;
  return std::stoi(body.substr(6));
}

// Queues one read whose handler records the message and queues the next, so each client has a
// single read pending. The handler holds a shared_ptr, which keeps the stream and buffer alive
// until it has run.
void readLoop(const std::shared_ptr<Client>& client, Arrivals& arrivals) {
  client->ws.async_read(client->buffer, [client, &arrivals](beast::error_code ec, std::size_t) {
    // A closed or failed connection ends this client's loop; its later events stay unset and are
    // counted as missing.
    if (ec) return;
    // Taken before parsing and locking, so this message's own JSON work is not part of its
    // delivery time.
    const auto now = Clock::now();
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // becomes -1.
    const json msg = json::parse(beast::buffers_to_string(client->buffer.data()), nullptr, false);
    // Reads append to the buffer; without this the next message would be parsed together with this
    // one.
    client->buffer.consume(client->buffer.size());
    const int n = msg.is_object() ? eventOf(msg) : -1;
    {
      std::lock_guard lock(arrivals.mutex);
      if (n >= 0 && static_cast<std::size_t>(n) < arrivals.at.size() &&
          arrivals.at[static_cast<std::size_t>(n)][static_cast<std::size_t>(client->index)] ==
              Clock::time_point{}) {
        arrivals.at[static_cast<std::size_t>(n)][static_cast<std::size_t>(client->index)] = now;
        ++arrivals.count[static_cast<std::size_t>(n)];
      } else if (n >= 0 || (msg.is_object() && msg.value("event", "") == "postgres_changes")) {
        ++arrivals.unexpected;
      }
    }
    // Wakes the main thread after any message; its predicate decides whether the current event is
    // complete.
    arrivals.changed.notify_all();
    readLoop(client, arrivals);
  });
}

// Connects and subscribes with blocking calls, so it has to finish before readLoop queues a read
// on the same stream. Throws unless the first message back is an "ok" reply.
void join(Client& client, const Target& target, const std::string& token, const std::string& user) {
  tcp::resolver resolver(client.ws.get_executor());
  beast::get_lowest_layer(client.ws).connect(resolver.resolve(target.host, target.port));
  client.ws.handshake(target.host + ":" + target.port,
                      "/realtime/v1/websocket?apikey=" + target.apiKey + "&vsn=1.0.0");
  const json msg = {{"topic", "realtime:feeds-" + std::to_string(client.index)},
                    {"event", "phx_join"},
                    {"payload",
                     {{"config",
                       {{"postgres_changes", json::array({{{"event", "*"},
                                                           {"schema", "public"},
                                                           {"table", "notifications"},
                                                           {"filter", "user_id=eq." + user}}})}}},
                      {"access_token", token}}},
                    {"ref", "1"},
                    {"join_ref", "1"}};
  client.ws.text(true);
  client.ws.write(boost::asio::buffer(msg.dump()));
  client.ws.read(client.buffer);
  const json reply = json::parse(beast::buffers_to_string(client.buffer.data()), nullptr, false);
  // Leaves the buffer empty for the first asynchronous read.
  client.buffer.consume(client.buffer.size());
  if (!reply.is_object() || reply.value("event", "") != "phx_reply" ||
      reply["payload"].value("status", "") != "ok") {
    throw std::runtime_error("join refused: " + reply.dump());
  }
}

// Takes a copy because it sorts. The index is size * p / 100, capped at the last element: for 100
// values p99 reads index 99, the largest, and p50 reads index 50. An empty input gives 0.
double percentile(std::vector<double> v, int p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::cerr
        << "usage: " << argv[0]
        << " <host> <port> <apikey> <email> <password> <user-id> <conninfo> [clients] [events]\n";
    return 2;
  }
  const Target target{argv[1], argv[2], argv[3]};
  const std::string email = argv[4];
  const std::string password = argv[5];
  const std::string user = argv[6];
  const int clients = argc > 8 ? std::stoi(argv[8]) : 100;
  const int perRound = argc > 9 ? std::stoi(argv[9]) : 100;
  // Fewer than five rounds are raised to five. With the defaults that makes 500 measured changes
  // and, with the warm-up, 510 in total.
  const int rounds = std::max(5, argc > 10 ? std::stoi(argv[10]) : 5);
  const int events = perRound * rounds;
  const int total = kWarmup + events;

  try {
    PGconn* pg = PQconnectdb(argv[7]);
    // Owns the connection before its status is checked, since a failed PGconn needs PQfinish as
    // well.
    std::unique_ptr<PGconn, decltype(&PQfinish)> db(pg, &PQfinish);
    if (PQstatus(pg) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg));
    std::unique_ptr<PGresult, decltype(&PQclear)> row(
        PQexecParams(pg,
                     "SELECT id FROM public.notifications WHERE user_id = $1::uuid ORDER BY "
                     "created_at LIMIT 1",
                     1, nullptr, std::array<const char*, 1>{user.c_str()}.data(), nullptr, nullptr,
                     0),
        &PQclear);
    if (PQresultStatus(row.get()) != PGRES_TUPLES_OK || PQntuples(row.get()) != 1)
      throw std::runtime_error("no notification of the user to change");
    const std::string notificationId = PQgetvalue(row.get(), 0, 0);

    // Sign-ins hash a password each; spread them over a few threads.
    std::vector<std::string> tokens(static_cast<std::size_t>(clients));
    {
      std::vector<std::thread> workers;
      std::mutex failMutex;
      std::string failure;
      for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
          // Worker w takes clients w, w + 4, w + 8 and so on, so no two threads write the same
          // token and the vector needs no lock.
          for (int i = w; i < clients; i += 4) {
            try {
              tokens[static_cast<std::size_t>(i)] = signIn(target, email, password);
            } catch (const std::exception& e) {
              // An exception leaving a thread would terminate the program, so its text is kept,
              // the last one winning, and thrown again after the joins.
              std::lock_guard lock(failMutex);
              failure = e.what();
            }
          }
        });
      }
      for (auto& t : workers) t.join();
      if (!failure.empty()) throw std::runtime_error(failure);
    }

    boost::asio::io_context io;
    Arrivals arrivals;
    // Sized in full before the reader starts and not resized later; value-initialised time points
    // are the "not arrived" mark.
    arrivals.at.assign(static_cast<std::size_t>(total),
                       std::vector<Clock::time_point>(static_cast<std::size_t>(clients)));
    arrivals.count.assign(static_cast<std::size_t>(total), 0);
    std::vector<std::shared_ptr<Client>> all;
    for (int i = 0; i < clients; ++i) {
      auto c = std::make_shared<Client>(io, i);
      join(*c, target, tokens[static_cast<std::size_t>(i)], user);
      all.push_back(c);
    }
    // Reads must be queued before io.run starts, because run returns at once when there is no
    // work.
    for (auto& c : all) readLoop(c, arrivals);
    // A single thread runs every handler, so arrivals of one change are stamped one after another.
    std::thread reader([&io] { io.run(); });

    std::vector<Clock::time_point> committed(static_cast<std::size_t>(total));
    int incomplete = 0;
    // One change is in flight at a time: the next is committed once all clients have this one or
    // three seconds have passed.
    for (int n = 0; n < total; ++n) {
      const std::string body = "feeds-" + std::to_string(n);
      const std::array<const char*, 2> params{notificationId.c_str(), body.c_str()};
      std::unique_ptr<PGresult, decltype(&PQclear)> done(
          PQexecParams(pg, "UPDATE public.notifications SET body = $2 WHERE id = $1::uuid", 2,
                       nullptr, params.data(), nullptr, nullptr, 0),
          &PQclear);
      // The statement commits on its own, so its return is the zero point; stamping comes before
      // the status check to keep that work out.
      committed[static_cast<std::size_t>(n)] = Clock::now();
      if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(pg));
      std::unique_lock lock(arrivals.mutex);
      // The predicate is tested before sleeping, so arrivals that beat this thread to the lock are
      // not lost. The wait releases the mutex for the reader.
      if (!arrivals.changed.wait_for(
              lock, kEventTimeout,
              [&] { return arrivals.count[static_cast<std::size_t>(n)] == clients; }) &&
          n >= kWarmup) {
        ++incomplete;
      }
    }

    std::vector<double> deliveries;   // ms, every client and event
    std::vector<double> lastArrival;  // ms, per event: until the last client had it
    int missing = 0;
    {
      std::lock_guard lock(arrivals.mutex);
      for (int n = kWarmup; n < total; ++n) {
        double last = 0;
        for (const auto& at : arrivals.at[static_cast<std::size_t>(n)]) {
          // An event that timed out may still have been completed later, so a change can count as
          // incomplete without anything missing here.
          if (at == Clock::time_point{}) {
            ++missing;
            continue;
          }
          const double ms =
              std::chrono::duration<double, std::milli>(at - committed[static_cast<std::size_t>(n)])
                  .count();
          deliveries.push_back(ms);
          last = std::max(last, ms);
        }
        // Pushed even if nobody received the change, so index n - kWarmup stays valid and the
        // rounds can be cut by position.
        lastArrival.push_back(last);
      }
      missing += arrivals.unexpected;
    }
    // Reads are still pending, so run would not return by itself; the join then ensures no handler
    // touches arrivals afterwards.
    io.stop();
    reader.join();

    std::printf("%d subscribers (one session each), %d committed changes\n", clients, events);
    std::printf("per delivery:        p50 %6.2f ms   p99 %6.2f ms\n", percentile(deliveries, 50),
                percentile(deliveries, 99));
    std::printf("until all %3d have it: p50 %6.2f ms   p99 %6.2f ms\n", clients,
                percentile(lastArrival, 50), percentile(lastArrival, 99));
    std::printf("missing or unexpected deliveries: %d, changes not complete in time: %d\n", missing,
                incomplete);
    const double p99 = percentile(lastArrival, 99);
    std::printf("fan-out p99 (all subscribers): %.2f ms (goal < 50 ms): %s\n", p99,
                p99 < 50 && missing == 0 ? "met" : "missed");
    std::vector<double> perRoundP99;
    for (int r = 0; r < rounds; ++r) {
      // Round r covers perRound entries from r * perRound: with 100 per round, round 2 is entries
      // 200 to 299.
      const auto from = lastArrival.begin() + static_cast<std::ptrdiff_t>(r) * perRound;
      perRoundP99.push_back(percentile(std::vector<double>(from, from + perRound), 99));
    }
    // A change that missed a subscriber has no time: then the figure has none.
    rivo::bench::printValues("feeds_fanout_p99_ms",
                             missing == 0 ? perRoundP99 : std::vector<double>{});
  } catch (const std::exception& e) {
    std::cerr << "fan-out bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
