#pragma once
// "realtime/v1": row-change feeds over WebSocket in the client library's channel protocol.
// Tables with a change trigger (rivo_meta.enable_change_feed) record each change in
// rivo_meta.change_log and wake the gateway through NOTIFY; the gateway reads what committed since
// its last read (so nothing is lost while its listening connection is down) and sends each change
// to the channels whose table, event and equality filter match and whose user may read the row
// (checked under the user's role, as a REST read would be; a deleted row against the table's
// read policies). Each connection lives on the HTTP server's I/O threads with a bounded queue.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock.h"
#include "gateway_config.h"
#include "http_server.h"
#include "identity.h"
#include "pg.h"
#include "rest_service.h"

namespace rivo::backend {

class RealtimeSession;

// One subscriber's answer: `unknown` when the database could not be asked (it is down or
// restarting), so the change is not yet decided for that subscriber.
enum class Readable { no, yes, unknown };

// Whether each of many subscribers may read one row, in few round trips: on its own connection,
// one transaction per subscriber under its role and claims (the same setup and session check as a
// REST read), pipelined. Prepared statements are kept per connection.
class RowVisibility {
 public:
  explicit RowVisibility(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  // One answer per identity: its session is active and `public.<table>` shows the row `id` to it.
  std::vector<Readable> readable(const std::string& table, const std::string& id,
                                 const std::vector<Identity>& who);
  // The same for a deleted row: its old values pass the table's read policies for the identity.
  std::vector<Readable> readableOld(const std::string& table, const std::string& oldRecord,
                                    const std::vector<Identity>& who);

 private:
  bool connected();
  bool prepare(const std::string& name, const std::string& sql, int params);
  std::vector<Readable> unanswered(std::size_t count) const;
  std::vector<Readable> check(const std::string& statement, const std::vector<std::string>& params,
                              const std::vector<Identity>& who);
  void checkBatch(const std::string& statement, const std::vector<std::string>& params,
                  const std::vector<Identity>& who, std::size_t from, std::size_t to,
                  std::vector<Readable>& out);

  std::string conninfo_;
  PgConnPtr conn_{nullptr, &PQfinish};
  std::set<std::string> prepared_;                            // statements that exist on conn_
  std::map<std::string, std::pair<std::string, int>> known_;  // every statement: text, parameters
};

class RealtimeHub {
 public:
  RealtimeHub(const GatewayConfig& config, RestService& rest, const Clock& clock)
      : config_(config), rest_(rest), clock_(clock), visibility_(config.database) {}
  ~RealtimeHub();
  RealtimeHub(const RealtimeHub&) = delete;
  RealtimeHub& operator=(const RealtimeHub&) = delete;

  // Starts and stops the thread that listens for row changes.
  void start();
  void stop();
  // Takes over an upgraded connection; it is served on the server's I/O threads.
  void serve(Upgrade upgrade);
  // Ends every connection (the server stops); clients reconnect to the next gateway.
  void closeAll();
  // The clock was moved: tokens that are now expired end their channels.
  void clockMoved();

  // Delivers one change ({table, type, record, old_record, commit_timestamp}).
  void dispatch(const nlohmann::json& change);

  const GatewayConfig& config() const { return config_; }
  const Clock& clock() const { return clock_; }
  RestService& rest() { return rest_; }

 private:
  void listen(std::string cursor);
  bool catchUp(PGconn* conn, std::string& cursor);
  // Asks again for the subscribers whose answer is unknown until each is decided or the hub
  // stops: a change read before the database went down is sent once it is back.
  void awaitAnswers(const std::string& table, const nlohmann::json& row, bool deleted,
                    const std::vector<Identity>& who, std::vector<Readable>& answers);
  std::vector<std::shared_ptr<RealtimeSession>> liveSessions();

  const GatewayConfig& config_;
  RestService& rest_;
  const Clock& clock_;
  std::mutex dispatchMutex_;  // dispatch() runs one change at a time; it owns visibility_
  RowVisibility visibility_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<RealtimeSession>> sessions_;
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace rivo::backend
