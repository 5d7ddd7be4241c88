#include "channel_session.h"

#include <algorithm>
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
#include "realtime_hub.h"
#include "realtime_message.h"
#include "rivo/names.h"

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

// Whether a subscriber may name these rows in a filter: its own user id, a workspace it belongs
// to; decided in SQL under the subscriber's role.
constexpr const char* kFilterAllowedSql =
    "SELECT rivo_meta.realtime_filter_allowed($1, $2, $3) IS TRUE";

class RealtimeSession final : public ChannelSession,
                              public std::enable_shared_from_this<RealtimeSession> {
 public:
  RealtimeSession(RealtimeHub& hub, Upgrade up)
      : hub_(hub),
        ws_(std::move(up.stream)),
        request_(std::move(up.request)),
        slot_(std::move(up.slot)),
        runBlocking_(std::move(up.runBlocking)),
        yieldPlace_(std::move(up.yieldPlace)),
        keepPlace_(std::move(up.keepPlace)),
        expiry_(ws_.get_executor()),
        watchdog_(ws_.get_executor()) {}

  void start() override {
    // Until a member joins a channel, the socket gives its place up when the server is full.
    if (yieldPlace_) {
      yieldPlace_([weak = weak_from_this()] {
        if (auto self = weak.lock())
          asio::post(self->ws_.get_executor(), [self] {
            if (!self->closed_) self->abort();
          });
      });
    }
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
  void send(std::string text) override {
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
  void goAway() override {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      if (self->closed_) return;
      self->closed_ = true;
      self->expiry_.cancel();
      self->ws_.async_close(websocket::close_code::going_away,
                            [self](beast::error_code) { self->abort(); });
    });
  }

  // From any thread: the clock moved.
  void recheckExpiry() override {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      if (!self->closed_) self->closeExpired();
    });
  }

  // From the listener thread: the subscriptions that match a change, with the token of their topic.
  std::vector<std::pair<Subscription, std::string>> matches(const std::string& table,
                                                            const std::string& type,
                                                            const json& row) override {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<Subscription, std::string>> out;
    for (const auto& s : subs_) {
      if (s.table != table || (s.event != "*" && s.event != type)) continue;
      if (!s.filterColumn.empty()) {
        if (!row.is_object() || !row.contains(s.filterColumn) ||
            filterText(row[s.filterColumn]) != s.filterValue)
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
    std::string user;          // whose token it is; empty: anon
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
    auto catalogue = hub_.catalogue().get();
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
    auto identity = identifyToken(token, hub_.config(), hub_.clock().now());
    const bool filtered = std::any_of(
        added.begin(), added.end(), [](const Subscription& s) { return !s.filterColumn.empty(); });
    Joining joining{msg,
                    token,
                    expires.value(),
                    std::move(added),
                    std::move(echoed),
                    identity ? identity.value().userId : std::string()};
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
    std::string user;  // empty: anon
  };

  // On a worker: why the subscriber may not name these rows, or nothing.
  std::optional<std::string> filterRefusal(const std::vector<Subscription>& subs,
                                           const Identity& who) {
    std::vector<Statement> checks;
    for (const auto& s : subs) {
      if (!s.filterColumn.empty())
        checks.push_back({kFilterAllowedSql, {s.table, s.filterColumn, s.filterValue}});
    }
    auto out = hub_.transactions().run(who, true, checks);
    if (!out) {
      if (out.error().sqlstate == "28000") return "Invalid token: the session has ended";
      return "Unsupported filter";
    }
    for (const auto& r : out.value()) {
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
      auth_[topic] = {joining.token, joining.expires, joining.msg.ref, joining.user};
    }
    reply(joining.msg, "ok", {{"postgres_changes", joining.echoed}});
    channelsChanged();
    scheduleExpiry();
  }

  // Whose token a topic is sent: the user's id, or empty for anon and for a token that does not
  // verify.
  std::string userOf(const std::string& token) const {
    auto identity = identifyToken(token, hub_.config(), hub_.clock().now());
    return identity ? identity.value().userId : std::string();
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
        it->second.user = userOf(token);
      }
    }
    if (!expires) return closeTopic(topic, "Invalid token: " + expires.error());
    channelsChanged();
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
  // right after it connects and closes the socket when it leaves its last channel. Only a user's
  // channel counts: every feed the page follows needs one, and nothing is ever sent to anon. A
  // member's channel keeps the socket's place when the server is full.
  void channelsChanged() {
    bool none = true;
    bool member = false;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [topic, auth] : auth_) {
        if (auth.user.empty()) continue;
        none = false;
        member = member || hub_.members().isMember(auth.user);
      }
    }
    if (member && keepPlace_) {
      keepPlace_();
      keepPlace_ = nullptr;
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
  std::function<void(std::function<void()>)> yieldPlace_;
  std::function<void()> keepPlace_;  // until called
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

}  // namespace

std::string filterText(const json& v) {
  return v.is_string() ? v.get<std::string>() : v.dump();
}

std::shared_ptr<ChannelSession> openChannelSession(RealtimeHub& hub, Upgrade upgrade) {
  return std::make_shared<RealtimeSession>(hub, std::move(upgrade));
}

}  // namespace rivo::backend
