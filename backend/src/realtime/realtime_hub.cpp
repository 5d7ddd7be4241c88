/*
 * Turns one recorded row change into messages for the connections that may see it. dispatch()
 * collects matching subscriptions from the live sessions, groups them by token, has awaitAnswers()
 * settle who may read the row, then queues one message per permitted subscription. Sessions are
 * held weakly in a list under mutex_, while visibility_ is used under dispatchMutex_. An undecided
 * answer holds dispatch() back until the database replies or stopping_ is set.
 */
#include "realtime_hub.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <thread>

#include "identity.h"

namespace rivo::backend {

using nlohmann::json;

RealtimeHub::~RealtimeHub() {
  stop();
}

void RealtimeHub::start() {
  listener_.start();
}

// The flag goes up before the listener is joined: its thread may be inside awaitAnswers(), which
// returns early only once it sees stopping_, so the reverse order could wait on a database that
// stays down.
void RealtimeHub::stop() {
  stopping_ = true;
  listener_.stop();
}

void RealtimeHub::serve(Upgrade upgrade) {
  auto session = openRealtimeSession(*this, std::move(upgrade));
  {
    // Entries of ended sessions are swept here, on each new connection, so the list does not grow
    // with every reconnect.
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [](const std::weak_ptr<RealtimeSession>& w) { return w.expired(); });
    sessions_.push_back(session);
  }
  session->start();
}

// Hands out owning pointers, so callers use the sessions after mutex_ is released and none is
// destroyed midway.
std::vector<std::shared_ptr<RealtimeSession>> RealtimeHub::liveSessions() {
  std::vector<std::shared_ptr<RealtimeSession>> live;
  std::lock_guard lock(mutex_);
  for (const auto& w : sessions_) {
    if (auto s = w.lock()) live.push_back(std::move(s));
  }
  return live;
}

void RealtimeHub::closeAll() {
  for (const auto& s : liveSessions()) s->goAway();
}

void RealtimeHub::clockMoved() {
  for (const auto& s : liveSessions()) s->recheckExpiry();
}

void RealtimeHub::dispatch(const json& change) {
  if (!change.is_object()) return;
  const std::string table = change.value("table", "");
  const std::string type = change.value("type", "");
  const bool deleted = type == "DELETE";
  const json row =
      deleted ? change.value("old_record", json::object()) : change.value("record", json::object());
  // Without an id the row can be neither looked up for visibility nor named in a delete message.
  if (!row.is_object() || !row.contains("id")) return;
  const auto live = liveSessions();

  // Who would hear the change; subscribers sharing a token are checked once.
  struct Delivery {
    std::shared_ptr<RealtimeSession> session;
    Subscription sub;
    std::size_t who;
  };
  constexpr auto kNobody = static_cast<std::size_t>(-1);
  std::vector<Delivery> deliveries;
  std::vector<Caller> identities;
  std::map<std::string, std::size_t> byToken;
  const std::int64_t now = clock_.now();
  for (const auto& session : live) {
    for (auto& [sub, token] : session->matches(table, type, row)) {
      // Tokens A, B, A of signed-in users give the indexes 0, 1, 0 into identities; a token that
      // identifies nobody keeps kNobody, so its repeats are skipped without another verification.
      auto [it, fresh] = byToken.try_emplace(token, kNobody);
      if (fresh) {
        auto identity = identifyToken(token, config_, now);
        if (identity && identity.value().signedIn()) {
          it->second = identities.size();
          identities.push_back(std::move(identity.value()));
        }
      }
      if (it->second != kNobody) deliveries.push_back({session, std::move(sub), it->second});
    }
  }
  if (deliveries.empty()) return;

  // A deleted row is gone: its old values are held against the table's read policies, and only
  // its key goes out.
  json record = deleted ? json::object() : row;
  json oldRecord = deleted ? json{{"id", row["id"]}} : json::object();
  std::vector<Readable> visible(identities.size(), Readable::unknown);
  awaitAnswers(table, row, deleted, identities, visible);
  json msg = {{"event", "postgres_changes"},
              {"payload",
               {{"data",
                 {{"schema", "public"},
                  {"table", table},
                  {"commit_timestamp", change.value("commit_timestamp", "")},
                  {"type", type},
                  {"columns", json::array()},
                  {"record", record},
                  {"old_record", oldRecord},
                  {"errors", nullptr}}}}},
              {"ref", nullptr}};
  for (const auto& d : deliveries) {
    // An answer still unknown because the hub is stopping counts as no.
    if (visible[d.who] != Readable::yes) continue;
    msg["topic"] = d.sub.topic;
    msg["payload"]["ids"] = json::array({d.sub.id});
    d.session->send(msg.dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

void RealtimeHub::awaitAnswers(const std::string& table, const json& row, bool deleted,
                               const std::vector<Caller>& who, std::vector<Readable>& answers) {
  // Pauses between rounds run 100, 200, 400, 800, then 1000 ms.
  auto pause = std::chrono::milliseconds(100);
  for (bool first = true;; first = false) {
    std::vector<std::size_t> open;
    std::vector<Caller> asked;
    for (std::size_t i = 0; i < who.size(); ++i) {
      if (answers[i] != Readable::unknown) continue;
      open.push_back(i);
      asked.push_back(who[i]);
    }
    if (open.empty() || stopping_) return;
    if (!first) {
      // The database is down or restarting: wait for it, a little longer each time.
      const auto until = std::chrono::steady_clock::now() + pause;
      // Sleeps in 20 ms slices so that stop() is noticed during a long pause.
      while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pause = std::min(pause * 2, std::chrono::milliseconds(1000));
      if (stopping_) return;
    }
    std::vector<Readable> got;
    {
      std::lock_guard lock(dispatchMutex_);
      got = deleted ? visibility_.readableOld(table, row.dump(), asked)
                    : visibility_.readable(table, filterText(row["id"]), asked);
    }
    // got follows the order of asked, not of who: with subscribers 1 and 3 open, got[1] belongs in
    // answers[3].
    for (std::size_t k = 0; k < open.size(); ++k) answers[open[k]] = got[k];
  }
}

}  // namespace rivo::backend
