#include "realtime.h"

#include <poll.h>

#include <array>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "crypto.h"
#include "identity.h"
#include "jwt.h"
#include "request_role_sql.h"
#include "sql_builder.h"

namespace rivo::backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

namespace {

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

bool isName(const std::string& s) {
  if (s.empty() || s.size() > 63) return false;
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

}  // namespace

class RealtimeSession : public std::enable_shared_from_this<RealtimeSession> {
 public:
  RealtimeSession(RealtimeHub& hub, tcp::socket::native_handle_type fd) : hub_(hub), ws_(io_) {
    ws_.next_layer().assign(tcp::v4(), fd);
  }

  void run(const beast::http::request<beast::http::string_body>& req) {
    beast::error_code ec;
    ws_.accept(req, ec);
    if (ec) return;
    read();
    io_.run();
  }

  // From any thread: queue a text frame.
  // A weak reference: a frame posted just after the connection ended must not keep the session
  // (which owns io_) alive from inside io_'s own queue.
  void send(std::string text) {
    asio::post(io_, [weak = weak_from_this(), text = std::move(text)]() mutable {
      auto self = weak.lock();
      if (!self) return;
      self->outbox_.push_back(std::move(text));
      if (self->outbox_.size() == 1) self->writeNext();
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

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        // Closed: io_.run() returns once nothing is pending, so the expiry timer must go too.
        self->expiry_.cancel();
        return;
      }
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->handle(text);
      self->read();
    });
  }

  void writeNext() {
    ws_.text(true);
    ws_.async_write(asio::buffer(outbox_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) return;
                      self->outbox_.pop_front();
                      if (!self->outbox_.empty()) self->writeNext();
                    });
  }

  void reply(const json& msg, const std::string& status, const json& response) {
    json out = {{"topic", msg.value("topic", "")},
                {"event", "phx_reply"},
                {"payload", {{"status", status}, {"response", response}}},
                {"ref", msg.contains("ref") ? msg["ref"] : json()}};
    if (msg.contains("join_ref")) out["join_ref"] = msg["join_ref"];
    send(out.dump());
  }

  void handle(const std::string& text) {
    const json msg = json::parse(text, nullptr, false);
    if (!msg.is_object() || !msg.contains("event") || !msg["event"].is_string()) return;
    const std::string event = msg["event"].get<std::string>();
    const std::string topic = msg.value("topic", "");
    const json payload = msg.contains("payload") ? msg["payload"] : json::object();
    if (event == "heartbeat") return reply(msg, "ok", json::object());
    if (event == "phx_join") return join(msg, topic, payload);
    if (event == "access_token") {
      if (payload.is_object() && payload.contains("access_token") &&
          payload["access_token"].is_string()) {
        renewToken(topic, payload["access_token"].get<std::string>());
      }
      return;
    }
    if (event == "phx_leave") {
      {
        std::lock_guard lock(mutex_);
        std::erase_if(subs_, [&](const Subscription& s) { return s.topic == topic; });
        auth_.erase(topic);
      }
      return reply(msg, "ok", json::object());
    }
    // Broadcast and presence are not offered; acknowledge so the client does not wait.
    if (msg.contains("ref") && !msg["ref"].is_null()) reply(msg, "ok", json::object());
  }

  void join(const json& msg, const std::string& topic, const json& payload) {
    const json changes = payload.is_object() && payload.contains("config") &&
                                 payload["config"].is_object() &&
                                 payload["config"].contains("postgres_changes")
                             ? payload["config"]["postgres_changes"]
                             : json::array();
    std::string token;
    if (payload.is_object() && payload.contains("access_token") &&
        payload["access_token"].is_string()) {
      token = payload["access_token"].get<std::string>();
    }
    auto expires = tokenExpiry(token);
    if (!expires) return reply(msg, "error", {{"reason", "Invalid token: " + expires.error()}});
    auto catalogue = hub_.rest().catalogue();
    std::vector<Subscription> added;
    json echoed = json::array();
    for (const auto& c : changes.is_array() ? changes : json::array()) {
      Subscription s;
      s.topic = topic;
      s.id = ++nextId_;
      s.event = c.value("event", "*");
      s.table = c.value("table", "");
      const std::string schema = c.value("schema", "");
      const RelationInfo* rel = catalogue->relation(s.table);
      if (schema != "public" || !isName(s.table) || rel == nullptr) {
        return reply(msg, "error", {{"reason", "Unknown table " + schema + "." + s.table}});
      }
      if (s.event != "*" && s.event != "INSERT" && s.event != "UPDATE" && s.event != "DELETE") {
        return reply(msg, "error", {{"reason", "Unknown event " + s.event}});
      }
      json echo = {{"id", s.id}, {"event", s.event}, {"schema", schema}, {"table", s.table}};
      if (c.contains("filter") && c["filter"].is_string()) {
        const std::string filter = c["filter"].get<std::string>();
        const auto eq = filter.find("=eq.");
        if (eq == std::string::npos || rel->column(filter.substr(0, eq)) == nullptr) {
          return reply(msg, "error", {{"reason", "Unsupported filter " + filter}});
        }
        s.filterColumn = filter.substr(0, eq);
        s.filterValue = filter.substr(eq + 4);
        echo["filter"] = filter;
      }
      added.push_back(s);
      echoed.push_back(echo);
    }
    {
      std::lock_guard lock(mutex_);
      std::erase_if(subs_, [&](const Subscription& s) { return s.topic == topic; });
      subs_.insert(subs_.end(), added.begin(), added.end());
      auth_[topic] = {token, expires.value(), msg.contains("ref") ? msg["ref"] : json()};
    }
    reply(msg, "ok", {{"postgres_changes", echoed}});
    scheduleExpiry();
  }

  // 0 for no token or the key (anon, which never expires), else the access token's expiry.
  Result<std::int64_t> tokenExpiry(const std::string& token) const {
    if (token.empty() || equalSecrets(token, hub_.config().publishableKey)) return std::int64_t{0};
    auto claims = verifyJwt(token, hub_.config().jwtSecret, unixNow());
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
    const auto wait = std::chrono::system_clock::time_point(std::chrono::seconds(first)) -
                      std::chrono::system_clock::now();
    expiry_.expires_after(std::max<std::chrono::steady_clock::duration>(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait),
        std::chrono::milliseconds(0)));
    expiry_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->closeExpired();
    });
  }

  void closeExpired() {
    const std::int64_t now = unixNow();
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
             .dump());
    send(json{{"topic", topic},
              {"event", "phx_close"},
              {"payload", json::object()},
              {"ref", joinRef},
              {"join_ref", joinRef}}
             .dump());
  }

  RealtimeHub& hub_;
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::mutex mutex_;
  std::vector<Subscription> subs_;
  std::map<std::string, TopicAuth> auth_;  // by topic
  asio::steady_timer expiry_{io_};
  int nextId_ = 0;
};

RealtimeHub::~RealtimeHub() {
  stopping_ = true;
  if (listener_.joinable()) listener_.join();
}

void RealtimeHub::start() {
  listener_ = std::thread([this] { listen(); });
}

void RealtimeHub::serve(tcp::socket socket,
                        const beast::http::request<beast::http::string_body>& req) {
  beast::error_code ec;
  const auto fd = socket.release(ec);
  if (ec) return;
  auto session = std::make_shared<RealtimeSession>(*this, fd);
  {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [](const std::weak_ptr<RealtimeSession>& w) { return w.expired(); });
    sessions_.push_back(session);
  }
  session->run(req);
}

void RealtimeHub::dispatch(const json& change) {
  const std::string table = change.value("table", "");
  const std::string type = change.value("type", "");
  const bool deleted = type == "DELETE";
  const json row =
      deleted ? change.value("old_record", json::object()) : change.value("record", json::object());
  if (!deleted && !row.contains("id")) return;
  std::vector<std::shared_ptr<RealtimeSession>> live;
  {
    std::lock_guard lock(mutex_);
    for (const auto& w : sessions_) {
      if (auto s = w.lock()) live.push_back(s);
    }
  }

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
  const std::int64_t now = unixNow();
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

  json record = json::object();
  json oldRecord = json::object();
  std::vector<bool> visible;
  if (deleted) {
    // The row is gone and cannot be checked: only its key goes out.
    if (row.contains("id")) oldRecord["id"] = row["id"];
    visible.assign(identities.size(), true);
  } else {
    record = row;
    std::lock_guard lock(dispatchMutex_);
    visible = visibility_.readable(table, asText(row["id"]), identities);
  }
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
    if (!visible[d.who]) continue;
    msg["topic"] = d.sub.topic;
    msg["payload"]["ids"] = json::array({d.sub.id});
    d.session->send(msg.dump());
  }
}

namespace {

// The role, claims and read-only setting of one subscriber (as for REST reads).
constexpr const char* kSetupStatement = "rivo_realtime_setup";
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

bool RowVisibility::ready(const std::string& table) {
  if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
    prepared_.clear();
    conn_.reset(PQconnectdb(conninfo_.c_str()));
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
      std::cerr << "realtime: cannot connect for visibility checks\n";
      conn_.reset();
      return false;
    }
    PGresult* r =
        PQprepare(conn_.get(), kSetupStatement, requestRoleSetupSql(true).c_str(), 3, nullptr);
    const bool ok = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
      std::cerr << "realtime: cannot prepare visibility checks: " << PQerrorMessage(conn_.get())
                << "\n";
      conn_.reset();
      return false;
    }
  }
  if (prepared_.count(table) != 0) return true;
  const std::string sql = "SELECT 1 FROM public." + quoteIdent(table) + " t0 WHERE t0.\"id\" = $1";
  PGresult* r = PQprepare(conn_.get(), checkStatement(table).c_str(), sql.c_str(), 1, nullptr);
  const bool ok = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (ok) prepared_.insert(table);
  return ok;
}

std::vector<bool> RowVisibility::readable(const std::string& table, const std::string& id,
                                          const std::vector<Identity>& who) {
  std::vector<bool> out(who.size(), false);
  if (who.empty() || !ready(table)) return out;
  for (std::size_t from = 0; from < who.size() && conn_; from += kBatch) {
    checkBatch(table, id, who, from, std::min(who.size(), from + kBatch), out);
  }
  return out;
}

void RowVisibility::checkBatch(const std::string& table, const std::string& id,
                               const std::vector<Identity>& who, std::size_t from, std::size_t to,
                               std::vector<bool>& out) {
  PGconn* conn = conn_.get();
  const std::string check = checkStatement(table);
  if (PQenterPipelineMode(conn) != 1) {
    conn_.reset();
    return;
  }
  bool sent = true;
  for (std::size_t i = from; i < to && sent; ++i) {
    const std::string claims = who[i].claims.dump();
    const std::array<const char*, 3> setup{who[i].sessionId.c_str(), who[i].role.c_str(),
                                           claims.c_str()};
    const char* row = id.c_str();
    sent = PQsendQueryPrepared(conn, kSetupStatement, 3, setup.data(), nullptr, nullptr, 0) == 1 &&
           PQsendQueryPrepared(conn, check.c_str(), 1, &row, nullptr, nullptr, 0) == 1 &&
           PQpipelineSync(conn) == 1;
  }
  bool broken = !sent;
  for (std::size_t i = from; i < to && !broken; ++i) {
    const Answer setup = nextAnswer(conn);
    const Answer seen = nextAnswer(conn);
    const Answer sync = nextAnswer(conn);
    broken = !setup.present || !seen.present || sync.status != PGRES_PIPELINE_SYNC;
    // Without the setup row the session has ended; whatever the check said does not count.
    out[i] = !broken && setup.status == PGRES_TUPLES_OK && setup.rows == 1 &&
             seen.status == PGRES_TUPLES_OK && seen.rows == 1;
  }
  if (broken || PQexitPipelineMode(conn) != 1) {
    // A connection in an unknown state is not reused; the next change opens a new one.
    std::cerr << "realtime: visibility check failed: " << PQerrorMessage(conn) << "\n";
    conn_.reset();
  }
}

void RealtimeHub::listen() {
  while (!stopping_) {
    PgConnPtr conn(PQconnectdb(config_.database.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK ||
        !std::holds_alternative<PgResult>(exec(conn.get(), "LISTEN rivo_changes"))) {
      std::cerr << "realtime: cannot listen for changes, retrying\n";
      std::this_thread::sleep_for(std::chrono::seconds(1));
      continue;
    }
    while (!stopping_ && PQstatus(conn.get()) == CONNECTION_OK) {
      pollfd pfd{PQsocket(conn.get()), POLLIN, 0};
      if (poll(&pfd, 1, 500) < 0) break;
      if (PQconsumeInput(conn.get()) == 0) break;
      while (PGnotify* n = PQnotifies(conn.get())) {
        const json change = json::parse(n->extra, nullptr, false);
        PQfreemem(n);
        if (change.is_object()) dispatch(change);
      }
    }
  }
}

}  // namespace rivo::backend
