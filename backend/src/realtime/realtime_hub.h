#pragma once
// "realtime/v1": row-change feeds over WebSocket. The hub keeps the channel sessions and fans each
// change out to the channels whose table, event and equality filter match and whose user may read
// the row (checked under the user's role, as a REST read would be; a deleted row against the
// table's read policies).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "caller.h"
#include "caller_transaction.h"
#include "catalogue_cache.h"
#include "change_log_listener.h"
#include "channel_session.h"
#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_server.h"
#include "member_directory.h"
#include "row_visibility.h"

namespace rivo::backend {

class RealtimeHub {
 public:
  RealtimeHub(const GatewayConfig& config, CallerTransactions& transactions,
              CatalogueCache& catalogue, const Clock& clock, const MemberDirectory& members)
      : config_(config),
        transactions_(transactions),
        catalogue_(catalogue),
        clock_(clock),
        members_(members),
        visibility_(config.database),
        listener_(config.database, [this](const nlohmann::json& change) { dispatch(change); }) {}
  ~RealtimeHub();
  RealtimeHub(const RealtimeHub&) = delete;
  RealtimeHub& operator=(const RealtimeHub&) = delete;

  // Starts and stops the listener of row changes.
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
  CallerTransactions& transactions() { return transactions_; }
  CatalogueCache& catalogue() { return catalogue_; }
  const MemberDirectory& members() const { return members_; }

 private:
  // Asks again for the subscribers whose answer is unknown until each is decided or the hub
  // stops: a change read before the database went down is sent once it is back.
  void awaitAnswers(const std::string& table, const nlohmann::json& row, bool deleted,
                    const std::vector<Caller>& who, std::vector<Readable>& answers);
  std::vector<std::shared_ptr<ChannelSession>> liveSessions();

  const GatewayConfig& config_;
  CallerTransactions& transactions_;
  CatalogueCache& catalogue_;
  const Clock& clock_;
  const MemberDirectory& members_;
  std::mutex dispatchMutex_;  // dispatch() runs one change at a time; it owns visibility_
  RowVisibility visibility_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<ChannelSession>> sessions_;
  std::atomic<bool> stopping_{false};
  ChangeLogListener listener_;  // last: stopped before the rest goes
};

}  // namespace rivo::backend
