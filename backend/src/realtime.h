#pragma once
// "realtime/v1": row-change feeds over WebSocket in the client library's channel protocol.
// Tables with a change trigger (rivo_meta.enable_change_feed) report changes through NOTIFY; each
// change goes to the channels whose table, event and equality filter match and whose user may read
// the row (checked under the user's role, as a REST read would be).
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "gateway_config.h"
#include "identity.h"
#include "pg.h"
#include "rest_service.h"

namespace rivo::backend {

class RealtimeSession;

// Whether each of many subscribers may read one row, in few round trips: on its own connection,
// one transaction per subscriber under its role and claims (the same setup and session check as a
// REST read), pipelined. Prepared statements are kept per connection.
class RowVisibility {
 public:
  explicit RowVisibility(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  // One answer per identity: its session is active and `public.<table>` shows the row `id` to it.
  std::vector<bool> readable(const std::string& table, const std::string& id,
                             const std::vector<Identity>& who);

 private:
  bool ready(const std::string& table);
  void checkBatch(const std::string& table, const std::string& id, const std::vector<Identity>& who,
                  std::size_t from, std::size_t to, std::vector<bool>& out);

  std::string conninfo_;
  PgConnPtr conn_{nullptr, &PQfinish};
  std::set<std::string> prepared_;  // tables whose check statement exists on conn_
};

class RealtimeHub {
 public:
  RealtimeHub(const GatewayConfig& config, RestService& rest)
      : config_(config), rest_(rest), visibility_(config.database) {}
  ~RealtimeHub();
  RealtimeHub(const RealtimeHub&) = delete;
  RealtimeHub& operator=(const RealtimeHub&) = delete;

  // Starts the thread that listens for row changes.
  void start();
  // Takes over an upgraded connection and serves it until it closes (on the calling thread).
  void serve(boost::asio::ip::tcp::socket socket,
             const boost::beast::http::request<boost::beast::http::string_body>& req);

  // Delivers one change notification ({table, type, record, old_record, commit_timestamp}).
  void dispatch(const nlohmann::json& change);

  const GatewayConfig& config() const { return config_; }
  RestService& rest() { return rest_; }

 private:
  void listen();

  const GatewayConfig& config_;
  RestService& rest_;
  std::mutex dispatchMutex_;  // dispatch() runs one change at a time; it owns visibility_
  RowVisibility visibility_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<RealtimeSession>> sessions_;
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace rivo::backend
