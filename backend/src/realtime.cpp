#include "realtime.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <optional>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "crypto.h"
#include "identity.h"
#include "jwt.h"
#include "realtime_message.h"
#include "request_role_sql.h"
#include "rivo/names.h"
#include "sql_builder.h"

namespace rivo::backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

namespace {

// Subscriptions one join may ask for; messages larger than this are not read.
constexpr std::size_t kMaxChangesPerJoin = 16;
constexpr std::size_t kMaxMessageBytes = 256 * 1024;

struct Subscription {
  std::string topic;
  int id = 0;
  std::string event;  // "*", "INSERT", "UPDATE" or "DELETE"
  std::string table;
  std::string filterColumn;  // empty: every row
  std::string filterValue;
};

std::string asText(const json& v) {
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// Whether a subscriber may name these rows in a filter: its own user id, a workspace it belongs
// to; decided in SQL under the subscriber's role.
constexpr const char* kFilterAllowedSql =
    "SELECT rivo_meta.realtime_filter_allowed($1, $2, $3) IS TRUE";

}  // namespace

class RealtimeSession : public std::enable_shared_from_this<RealtimeSession> {
 public:
  RealtimeSession(RealtimeHub& hub, Upgrade up)
      : hub_(hub),
        ws_(std::move(up.stream)),
        request_(std::move(up.request)),
        slot_(std::move(up.slot)),
        runBlocking_(std::move(up.runBlocking)),
        expiry_(ws_.get_executor()),
        watchdog_(ws_.get_executor()) {}

  void start() {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->abort();
      self->lastHeard_ = Steady::now();
      self->channelLessSince_ = self->lastHeard_;
      self->watch();
      self->read();
    });
  }

  // From any thread: queue a text frame. A reader that lets too much pile up is dropped, so that
  // it holds neither memory nor anyone else's feed.
  void send(std::string text) {
    asio::post(ws_.get_executor(), [weak = weak_from_this(), text = std::move(text)]() mutable {
      auto self = weak.lock();
      if (!self || self->closed_) return;
      // One frame is always taken, however large; more only while the queue stays under the cap.
      if (!self->outbox_.empty() &&
          self->queuedBytes_ + text.size() > self->hub_.config().realtimeMaxQueuedBytes) {
        std::cerr << "realtime: dropping a connection that does not read its feed\n";
        return self->abort();
      }
      self->queuedBytes_ += text.size();
      self->outbox_.push_back(std::move(text));
      if (self->outbox_.size() == 1) self->writeNext();
    });
  }

  // From any thread: the server stops; the client will reconnect elsewhere.
  void goAway() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      if (self->closed_) return;
      self->closed_ = true;
      self->expiry_.cancel();
      self->ws_.async_close(websocket::close_code::going_away,
                            [self](beast::error_code) { self->abort(); });
    });
  }

  // From any thread: the clock moved.
  void recheckExpiry() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      if (!self->closed_) self->closeExpired();
    });
  }

  // From the listener thread: the subscriptions that match a change, with the token of their topic.
  std::vector<std::pair<Subscription, std::string>> matches(const std::string& table,
                                                            const std::string& type,
                                                            const json& row) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<Subscription, std::string>> out;
    for (const auto& s : subs_) {
      if (s.table != table || (s.event != "*" && s.event != type)) continue;
      if (!s.filterColumn.empty()) {
        if (!row.is_object() || !row.contains(s.filterColumn) ||
            asText(row[s.filterColumn]) != s.filterValue)
          continue;
      }
      auto auth = auth_.find(s.topic);
      out.emplace_back(s, auth == auth_.end() ? std::string() : auth->second.token);
    }
    return out;
  }

 private:
  // A topic's token as the hub sees it: who may be served and until when.
  struct TopicAuth {
    std::string token;         // empty or the key: anon
    std::int64_t expires = 0;  // seconds since the epoch; 0: never (anon)
    json joinRef;              // the client ignores a close that names another join
  };

  using Steady = std::chrono::steady_clock;

  // Ends the connection at once.
  void abort() {
    closed_ = true;
    expiry_.cancel();
    watchdog_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
  }

  void read() {
    if (closed_) return;
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->abort();
      self->lastHeard_ = Steady::now();
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      bool waiting = false;
      try {
        waiting = self->handle(text);
      } catch (const std::exception& e) {
        // Whatever one connection sends ends at most that connection.
        std::cerr << "realtime: message failed: " << e.what() << "\n";
        return self->abort();
      }
      // A join that checks its filters in the database resumes reading when it is done.
      self->joining_ = waiting;
      if (!waiting) self->read();
    });
  }

  void writeNext() {
    ws_.text(true);
    ws_.async_write(asio::buffer(outbox_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) return self->abort();
                      self->queuedBytes_ -= self->outbox_.front().size();
                      self->outbox_.pop_front();
                      if (!self->outbox_.empty()) self->writeNext();
                    });
  }

  void reply(const ChannelMessage& msg, const std::string& status, const json& response) {
    json out = {{"topic", msg.topic},
                {"event", "phx_reply"},
                {"payload", {{"status", status}, {"response", response}}},
                {"ref", msg.ref}};
    if (msg.joinRef) out["join_ref"] = *msg.joinRef;
    send(out.dump(-1, ' ', false, json::error_handler_t::replace));
  }

  // True when the message goes on asynchronously (reading waits for it).
  bool handle(const std::string& text) {
    const auto parsed = parseChannelMessage(text);
    if (!parsed) return false;  // not a channel message: dropped
    const ChannelMessage& msg = *parsed;
    if (msg.event == "heartbeat") {
      reply(msg, "ok", json::object());
      return false;
    }
    if (msg.event == "phx_join") return join(msg);
    if (msg.event == "access_token") {
      if (msg.payload.contains("access_token") && msg.payload["access_token"].is_string())
        renewToken(msg.topic, msg.payload["access_token"].get<std::string>());
      return false;
    }
    if (msg.event == "phx_leave") {
      {
        std::lock_guard lock(mutex_);
        std::erase_if(subs_, [&](const Subscription& s) { return s.topic == msg.topic; });
        auth_.erase(msg.topic);
      }
      reply(msg, "ok", json::object());
      channelsChanged();
      return false;
    }
    // Broadcast and presence are not offered; acknowledge so the client does not wait.
    if (!msg.ref.is_null()) reply(msg, "ok", json::object());
    return false;
  }

  bool refuseJoin(const ChannelMessage& msg, const std::string& reason) {
    reply(msg, "error", {{"reason", reason}});
    return false;
  }

  bool join(const ChannelMessage& msg) {
    auto request = parseJoinPayload(msg.payload, kMaxChangesPerJoin);
    if (!request) return refuseJoin(msg, request.error());
    {
      std::lock_guard lock(mutex_);
      if (auth_.count(msg.topic) == 0 && auth_.size() >= hub_.config().realtimeMaxChannels)
        return refuseJoin(msg, "Too many channels on one connection");
    }
    const std::string& token = request.value().accessToken;
    auto expires = tokenExpiry(token);
    if (!expires) return refuseJoin(msg, "Invalid token: " + expires.error());
    auto catalogue = hub_.rest().catalogue();
    std::vector<Subscription> added;
    json echoed = json::array();
    for (const auto& c : request.value().changes) {
      Subscription s;
      s.topic = msg.topic;
      s.id = ++nextId_;
      s.event = c.event;
      s.table = c.table;
      const RelationInfo* rel = isPlainName(s.table) ? catalogue->relation(s.table) : nullptr;
      if (c.schema != "public" || rel == nullptr)
        return refuseJoin(msg, "Unknown table " + c.schema + "." + s.table);
      if (s.event != "*" && s.event != "INSERT" && s.event != "UPDATE" && s.event != "DELETE")
        return refuseJoin(msg, "Unknown event " + s.event);
      json echo = {{"id", s.id}, {"event", s.event}, {"schema", c.schema}, {"table", s.table}};
      if (!c.filter.empty()) {
        const auto eq = c.filter.find("=eq.");
        if (eq == std::string::npos || rel->column(c.filter.substr(0, eq)) == nullptr)
          return refuseJoin(msg, "Unsupported filter " + c.filter);
        s.filterColumn = c.filter.substr(0, eq);
        s.filterValue = c.filter.substr(eq + 4);
        echo["filter"] = c.filter;
      }
      added.push_back(std::move(s));
      echoed.push_back(std::move(echo));
    }
    HttpRequest fake;
    fake.headers["authorization"] =
        "Bearer " + (token.empty() ? hub_.config().publishableKey : token);
    auto identity = identify(fake, hub_.config(), hub_.clock().now());
    const bool filtered = std::any_of(
        added.begin(), added.end(), [](const Subscription& s) { return !s.filterColumn.empty(); });
    Joining joining{msg, token, expires.value(), std::move(added), std::move(echoed)};
    // Without a signed-in user nothing is ever delivered, so nothing needs checking.
    if (!identity || !identity.value().signedIn() || !filtered) {
      finishJoin(std::move(joining), std::nullopt);
      return false;
    }
    // The filters are checked in the database, off the I/O threads.
    runBlocking_([self = shared_from_this(), joining = std::move(joining),
                  who = std::move(identity.value())]() mutable {
      std::optional<std::string> refusal;
      try {
        refusal = self->filterRefusal(joining.subs, who);
      } catch (const std::exception&) {
        refusal = "Filters could not be checked";
      }
      asio::post(self->ws_.get_executor(), [self, joining = std::move(joining), refusal]() mutable {
        // Nothing could be read meanwhile, heartbeats included.
        self->joining_ = false;
        self->lastHeard_ = Steady::now();
        self->finishJoin(std::move(joining), refusal);
        self->read();
      });
    });
    return true;
  }

  struct Joining {
    ChannelMessage msg;
    std::string token;
    std::int64_t expires = 0;
    std::vector<Subscription> subs;
    json echoed;
  };

  // On a worker: why the subscriber may not name these rows, or nothing.
  std::optional<std::string> filterRefusal(const std::vector<Subscription>& subs,
                                           const Identity& who) {
    std::vector<Statement> checks;
    for (const auto& s : subs) {
      if (!s.filterColumn.empty())
        checks.push_back({kFilterAllowedSql, {s.table, s.filterColumn, s.filterValue}});
    }
    auto out = hub_.rest().runAs(who, true, checks);
    if (auto* e = std::get_if<PgError>(&out)) {
      if (e->sqlstate == "28000") return "Invalid token: the session has ended";
      return "Unsupported filter";
    }
    for (const auto& r : std::get<std::vector<PgResult>>(out)) {
      if (r.rows() != 1 || r.text(0, 0) != "t")
        return "The filter names rows of another user or workspace";
    }
    return std::nullopt;
  }

  void finishJoin(Joining joining, const std::optional<std::string>& refusal) {
    if (closed_) return;
    if (refusal) {
      refuseJoin(joining.msg, *refusal);
      return;
    }
    const std::string& topic = joining.msg.topic;
    {
      std::lock_guard lock(mutex_);
      std::erase_if(subs_, [&](const Subscription& s) { return s.topic == topic; });
      subs_.insert(subs_.end(), joining.subs.begin(), joining.subs.end());
      auth_[topic] = {joining.token, joining.expires, joining.msg.ref};
    }
    reply(joining.msg, "ok", {{"postgres_changes", joining.echoed}});
    channelsChanged();
    scheduleExpiry();
  }

  // 0 for no token or the key (anon, which never expires), else the access token's expiry.
  Result<std::int64_t> tokenExpiry(const std::string& token) const {
    if (token.empty() || equalSecrets(token, hub_.config().publishableKey)) return std::int64_t{0};
    auto claims = verifyJwt(token, hub_.config().jwtSecret, hub_.clock().now());
    if (!claims) return Error{claims.error()};
    return claims.value()["exp"].get<std::int64_t>();
  }

  // A fresh token for a joined topic; one that does not verify ends the topic.
  void renewToken(const std::string& topic, const std::string& token) {
    auto expires = tokenExpiry(token);
    {
      std::lock_guard lock(mutex_);
      auto it = auth_.find(topic);
      if (it == auth_.end()) return;
      if (expires) {
        it->second.token = token;
        it->second.expires = expires.value();
      }
    }
    if (!expires) return closeTopic(topic, "Invalid token: " + expires.error());
    scheduleExpiry();
  }

  // Wakes up when the first token of a topic expires.
  void scheduleExpiry() {
    std::int64_t first = 0;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [topic, auth] : auth_) {
        if (auth.expires != 0 && (first == 0 || auth.expires < first)) first = auth.expires;
      }
    }
    if (first == 0) {
      expiry_.cancel();
      return;
    }
    const auto wait = std::chrono::seconds(std::max<std::int64_t>(first - hub_.clock().now(), 0));
    expiry_.expires_after(wait);
    expiry_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && !self->closed_) self->closeExpired();
    });
  }

  void closeExpired() {
    const std::int64_t now = hub_.clock().now();
    std::vector<std::string> expired;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [topic, auth] : auth_) {
        if (auth.expires != 0 && auth.expires <= now) expired.push_back(topic);
      }
    }
    for (const auto& topic : expired) closeTopic(topic, "Token has expired");
    scheduleExpiry();
  }

  // Ends a topic as the server's side of the channel: a system message with the reason, then the
  // channel's close, after which the client neither hears nor rejoins it.
  void closeTopic(const std::string& topic, const std::string& reason) {
    json joinRef;
    {
      std::lock_guard lock(mutex_);
      auto it = auth_.find(topic);
      if (it == auth_.end()) return;
      joinRef = it->second.joinRef;
      auth_.erase(it);
      std::erase_if(subs_, [&](const Subscription& s) { return s.topic == topic; });
    }
    const std::string channel = topic.rfind("realtime:", 0) == 0 ? topic.substr(9) : topic;
    send(json{
        {"topic", topic},
        {"event", "system"},
        {"payload",
         {{"status", "error"}, {"extension", "system"}, {"message", reason}, {"channel", channel}}},
        {"ref", nullptr}}
             .dump(-1, ' ', false, json::error_handler_t::replace));
    send(json{{"topic", topic},
              {"event", "phx_close"},
              {"payload", json::object()},
              {"ref", joinRef},
              {"join_ref", joinRef}}
             .dump(-1, ' ', false, json::error_handler_t::replace));
    channelsChanged();
  }

  // A socket without a joined channel gets a short while to join one: the client library joins
  // right after it connects and closes the socket when it leaves its last channel.
  void channelsChanged() {
    bool none = false;
    {
      std::lock_guard lock(mutex_);
      none = auth_.empty();
    }
    if (none == channelLessSince_.has_value()) return;
    if (none) {
      channelLessSince_ = Steady::now();
    } else {
      channelLessSince_.reset();
    }
    watch();
  }

  // Wakes up at the next deadline: no message within the heartbeat timeout, or no channel within
  // the join deadline.
  void watch() {
    if (closed_) return;
    const auto& config = hub_.config();
    auto due = lastHeard_ + std::chrono::milliseconds(config.realtimeHeartbeatTimeoutMs);
    if (channelLessSince_)
      due = std::min(due,
                     *channelLessSince_ + std::chrono::milliseconds(config.realtimeJoinDeadlineMs));
    // While a join is checked nothing is read; its end sets the times anew.
    if (joining_) due = Steady::now() + std::chrono::seconds(1);
    watchdog_.expires_at(due);
    watchdog_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && !self->closed_) self->checkAlive();
    });
  }

  void checkAlive() {
    const auto& config = hub_.config();
    const auto now = Steady::now();
    if (!joining_) {
      if (now - lastHeard_ >= std::chrono::milliseconds(config.realtimeHeartbeatTimeoutMs))
        return closeIdle("Heartbeat missed");
      if (channelLessSince_ &&
          now - *channelLessSince_ >= std::chrono::milliseconds(config.realtimeJoinDeadlineMs))
        return closeIdle("No channel joined");
    }
    watch();
  }

  // Frees the slot of a socket that serves nobody: a close frame, and the connection ends when
  // the client answers it or shortly after.
  void closeIdle(const char* reason) {
    closed_ = true;
    expiry_.cancel();
    ws_.async_close(websocket::close_reason(websocket::close_code::policy_error, reason),
                    [self = shared_from_this()](beast::error_code) { self->abort(); });
    watchdog_.expires_after(std::chrono::seconds(2));
    watchdog_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->abort();
    });
  }

  RealtimeHub& hub_;
  websocket::stream<beast::tcp_stream> ws_;
  UpgradeRequest request_;
  std::shared_ptr<void> slot_;
  std::function<void(std::function<void()>)> runBlocking_;
  asio::steady_timer expiry_;
  asio::steady_timer watchdog_;
  Steady::time_point lastHeard_;
  std::optional<Steady::time_point> channelLessSince_;
  bool joining_ = false;  // a join's filters are being checked; reading waits
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::size_t queuedBytes_ = 0;
  bool closed_ = false;
  std::mutex mutex_;  // subs_ and auth_, which the listener thread reads
  std::vector<Subscription> subs_;
  std::map<std::string, TopicAuth> auth_;  // by topic
  int nextId_ = 0;
};

RealtimeHub::~RealtimeHub() {
  stop();
}

void RealtimeHub::start() {
  // The first cursor is taken before the gateway serves anything. Taken later by the listener
  // thread, a change committed between a client's join and that thread's first connection (a
  // busy machine, right after a restart) would lie before the cursor and never be sent.
  std::string cursor;
  PgConnPtr conn(PQconnectdb(config_.database.c_str()), &PQfinish);
  if (PQstatus(conn.get()) == CONNECTION_OK) {
    auto now = exec(conn.get(), "SELECT pg_current_snapshot()::text");
    if (auto* r = std::get_if<PgResult>(&now)) cursor = r->text(0, 0);
  }
  listener_ =
      std::thread([this, cursor = std::move(cursor)]() mutable { listen(std::move(cursor)); });
}

void RealtimeHub::stop() {
  stopping_ = true;
  if (listener_.joinable()) listener_.join();
}

void RealtimeHub::serve(Upgrade upgrade) {
  auto session = std::make_shared<RealtimeSession>(*this, std::move(upgrade));
  {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [](const std::weak_ptr<RealtimeSession>& w) { return w.expired(); });
    sessions_.push_back(session);
  }
  session->start();
}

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
  if (!row.is_object() || !row.contains("id")) return;
  const auto live = liveSessions();

  // Who would hear the change; subscribers sharing a token are checked once.
  struct Delivery {
    std::shared_ptr<RealtimeSession> session;
    Subscription sub;
    std::size_t who;
  };
  constexpr std::size_t kNobody = static_cast<std::size_t>(-1);
  std::vector<Delivery> deliveries;
  std::vector<Identity> identities;
  std::map<std::string, std::size_t> byToken;
  const std::int64_t now = clock_.now();
  for (const auto& session : live) {
    for (auto& [sub, token] : session->matches(table, type, row)) {
      auto [it, fresh] = byToken.try_emplace(token, kNobody);
      if (fresh) {
        HttpRequest fake;
        fake.headers["authorization"] =
            "Bearer " + (token.empty() ? config_.publishableKey : token);
        auto identity = identify(fake, config_, now);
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
    if (visible[d.who] != Readable::yes) continue;
    msg["topic"] = d.sub.topic;
    msg["payload"]["ids"] = json::array({d.sub.id});
    d.session->send(msg.dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

void RealtimeHub::awaitAnswers(const std::string& table, const json& row, bool deleted,
                               const std::vector<Identity>& who, std::vector<Readable>& answers) {
  auto pause = std::chrono::milliseconds(100);
  for (bool first = true;; first = false) {
    std::vector<std::size_t> open;
    std::vector<Identity> asked;
    for (std::size_t i = 0; i < who.size(); ++i) {
      if (answers[i] != Readable::unknown) continue;
      open.push_back(i);
      asked.push_back(who[i]);
    }
    if (open.empty() || stopping_) return;
    if (!first) {
      // The database is down or restarting: wait for it, a little longer each time.
      const auto until = std::chrono::steady_clock::now() + pause;
      while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pause = std::min(pause * 2, std::chrono::milliseconds(1000));
      if (stopping_) return;
    }
    std::vector<Readable> got;
    {
      std::lock_guard lock(dispatchMutex_);
      got = deleted ? visibility_.readableOld(table, row.dump(), asked)
                    : visibility_.readable(table, asText(row["id"]), asked);
    }
    for (std::size_t k = 0; k < open.size(); ++k) answers[open[k]] = got[k];
  }
}

namespace {

// The role, claims and read-only setting of one subscriber (as for REST reads).
constexpr const char* kSetupStatement = "rivo_realtime_setup";
constexpr const char* kOldRowStatement = "rivo_realtime_old_row";
// Subscribers per round trip; keeps what is sent ahead of reading well below the socket buffers.
constexpr std::size_t kBatch = 64;

std::string checkStatement(const std::string& table) {
  return "rivo_realtime_check_" + table;
}

// The next result of a pipeline with the NULL that ends it; a sync point has no NULL after it.
struct Answer {
  ExecStatusType status = PGRES_FATAL_ERROR;
  int rows = 0;
  bool present = false;
};
Answer nextAnswer(PGconn* conn) {
  Answer a;
  PGresult* r = PQgetResult(conn);
  if (r == nullptr) return a;
  a.present = true;
  a.status = PQresultStatus(r);
  a.rows = a.status == PGRES_TUPLES_OK ? PQntuples(r) : 0;
  PQclear(r);
  if (a.status != PGRES_PIPELINE_SYNC) {
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
  }
  return a;
}

}  // namespace

bool RowVisibility::connected() {
  if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK) {
    // Nothing arrives on an idle connection unless the server went away (a restart).
    pollfd pfd{PQsocket(conn_.get()), POLLIN, 0};
    if (poll(&pfd, 1, 0) == 0) return true;
  }
  prepared_.clear();
  conn_.reset(PQconnectdb(conninfo_.c_str()));
  if (PQstatus(conn_.get()) != CONNECTION_OK) {
    std::cerr << "realtime: cannot connect for visibility checks\n";
    conn_.reset();
    return false;
  }
  bool ok = prepare(kSetupStatement, requestRoleSetupSql(true), 3) &&
            prepare(kOldRowStatement,
                    "SELECT 1 WHERE rivo_meta.old_row_visible($1, $2::jsonb) IS TRUE", 2);
  // The checks prepared on the connection this one replaces. One that no longer prepares (its
  // table is gone) answers "no" when used; it does not make the connection unusable.
  const auto known = known_;
  for (const auto& [name, statement] : known) {
    if (ok) prepare(name, statement.first, statement.second);
  }
  if (!ok || PQstatus(conn_.get()) != CONNECTION_OK) {
    conn_.reset();
    return false;
  }
  return true;
}

bool RowVisibility::prepare(const std::string& name, const std::string& sql, int params) {
  if (prepared_.count(name) != 0) return true;
  known_[name] = {sql, params};
  PGresult* r = PQprepare(conn_.get(), name.c_str(), sql.c_str(), params, nullptr);
  const bool ok = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (ok) {
    prepared_.insert(name);
  } else {
    std::cerr << "realtime: cannot prepare visibility checks\n";
  }
  return ok;
}

// Answers for subscribers that could not be checked: unknown if the connection is gone (ask
// again later), no if the database refused the check itself.
std::vector<Readable> RowVisibility::unanswered(std::size_t count) const {
  const bool alive = conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
  return std::vector<Readable>(count, alive ? Readable::no : Readable::unknown);
}

std::vector<Readable> RowVisibility::readable(const std::string& table, const std::string& id,
                                              const std::vector<Identity>& who) {
  if (who.empty() || !connected()) return unanswered(who.size());
  const std::string name = checkStatement(table);
  if (!prepare(name, "SELECT 1 FROM public." + quoteIdent(table) + " t0 WHERE t0.\"id\" = $1", 1))
    return unanswered(who.size());
  return check(name, {id}, who);
}

std::vector<Readable> RowVisibility::readableOld(const std::string& table,
                                                 const std::string& oldRecord,
                                                 const std::vector<Identity>& who) {
  if (who.empty() || !connected()) return unanswered(who.size());
  return check(kOldRowStatement, {table, oldRecord}, who);
}

std::vector<Readable> RowVisibility::check(const std::string& statement,
                                           const std::vector<std::string>& params,
                                           const std::vector<Identity>& who) {
  std::vector<Readable> out(who.size(), Readable::unknown);
  for (std::size_t from = 0; from < who.size() && conn_; from += kBatch) {
    checkBatch(statement, params, who, from, std::min(who.size(), from + kBatch), out);
    // A connection that broke on the way (the database restarted) is replaced and the batch
    // checked again, so that the change is not lost for these subscribers.
    if (!conn_ && connected()) {
      checkBatch(statement, params, who, from, std::min(who.size(), from + kBatch), out);
    }
  }
  return out;
}

void RowVisibility::checkBatch(const std::string& statement, const std::vector<std::string>& params,
                               const std::vector<Identity>& who, std::size_t from, std::size_t to,
                               std::vector<Readable>& out) {
  PGconn* conn = conn_.get();
  if (PQenterPipelineMode(conn) != 1) {
    conn_.reset();
    return;
  }
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  bool sent = true;
  for (std::size_t i = from; i < to && sent; ++i) {
    const std::string claims = who[i].claims.dump();
    const std::array<const char*, 3> setup{who[i].sessionId.c_str(), who[i].role.c_str(),
                                           claims.c_str()};
    sent = PQsendQueryPrepared(conn, kSetupStatement, 3, setup.data(), nullptr, nullptr, 0) == 1 &&
           PQsendQueryPrepared(conn, statement.c_str(), static_cast<int>(values.size()),
                               values.data(), nullptr, nullptr, 0) == 1 &&
           PQpipelineSync(conn) == 1;
  }
  bool broken = !sent;
  for (std::size_t i = from; i < to && !broken; ++i) {
    const Answer setup = nextAnswer(conn);
    const Answer seen = nextAnswer(conn);
    const Answer sync = nextAnswer(conn);
    broken = !setup.present || !seen.present || sync.status != PGRES_PIPELINE_SYNC;
    // A broken connection leaves the answer unknown. A failed setup (the session has ended)
    // skipped the check: the answer is no.
    if (broken) break;
    const bool shown = setup.status == PGRES_TUPLES_OK && setup.rows == 1 &&
                       seen.status == PGRES_TUPLES_OK && seen.rows == 1;
    out[i] = shown ? Readable::yes : Readable::no;
  }
  if (broken || PQexitPipelineMode(conn) != 1) {
    // A connection in an unknown state is not reused; the next change opens a new one.
    std::cerr << "realtime: visibility check failed: " << PQerrorMessage(conn) << "\n";
    conn_.reset();
  }
}

namespace {

// The changes that committed after the snapshot `$1` (and are visible now), oldest first, with
// the snapshot of this read as the next cursor.
constexpr const char* kCatchUpSql =
    "WITH s AS (SELECT pg_current_snapshot() AS snap) "
    "SELECT s.snap::text, c.payload::text FROM s LEFT JOIN rivo_meta.change_log c "
    "ON c.xid >= pg_snapshot_xmin($1::pg_snapshot) "
    "AND NOT pg_visible_in_snapshot(c.xid, $1::pg_snapshot) ORDER BY c.seq";
constexpr const char* kPruneSql =
    "DELETE FROM rivo_meta.change_log WHERE created_at < now() - interval '10 minutes'";

}  // namespace

bool RealtimeHub::catchUp(PGconn* conn, std::string& cursor) {
  auto out = exec(conn, kCatchUpSql, {cursor});
  if (auto* e = std::get_if<PgError>(&out)) {
    std::cerr << "realtime: cannot read the change log (" << e->sqlstate << ")\n";
    return false;
  }
  const auto& rows = std::get<PgResult>(out);
  for (int i = 0; i < rows.rows(); ++i) {
    if (rows.isNull(i, 1)) continue;
    try {
      dispatch(json::parse(rows.text(i, 1), nullptr, false));
    } catch (const std::exception& e) {
      std::cerr << "realtime: a change could not be delivered: " << e.what() << "\n";
    }
  }
  if (rows.rows() > 0) cursor = rows.text(0, 0);
  return true;
}

// `cursor` is the snapshot of the last read (empty: none yet); changes after it are still to be
// sent.
void RealtimeHub::listen(std::string cursor) {
  auto lastPrune = std::chrono::steady_clock::now();
  while (!stopping_) {
    PgConnPtr conn(PQconnectdb(config_.database.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK ||
        !std::holds_alternative<PgResult>(exec(conn.get(), "LISTEN rivo_changes"))) {
      std::cerr << "realtime: cannot listen for changes, retrying\n";
      for (int i = 0; i < 10 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (cursor.empty()) {
      auto now = exec(conn.get(), "SELECT pg_current_snapshot()::text");
      if (auto* r = std::get_if<PgResult>(&now)) cursor = r->text(0, 0);
      if (cursor.empty()) continue;
    }
    // What committed while this connection was down (or before LISTEN took effect).
    bool ok = catchUp(conn.get(), cursor);
    if (!ok) std::this_thread::sleep_for(std::chrono::seconds(1));
    while (ok && !stopping_ && PQstatus(conn.get()) == CONNECTION_OK) {
      pollfd pfd{PQsocket(conn.get()), POLLIN, 0};
      if (poll(&pfd, 1, 500) < 0) break;
      if (PQconsumeInput(conn.get()) == 0) break;
      bool woken = false;
      while (PGnotify* n = PQnotifies(conn.get())) {
        woken = true;
        PQfreemem(n);
      }
      if (woken) ok = catchUp(conn.get(), cursor);
      if (std::chrono::steady_clock::now() - lastPrune > std::chrono::minutes(1)) {
        lastPrune = std::chrono::steady_clock::now();
        exec(conn.get(), kPruneSql);
      }
    }
  }
}

}  // namespace rivo::backend
