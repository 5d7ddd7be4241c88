#include "realtime.h"

#include <poll.h>

#include <chrono>
#include <deque>
#include <iostream>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "crypto.h"
#include "identity.h"
#include "jwt.h"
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
  void send(std::string text) {
    asio::post(io_, [self = shared_from_this(), text = std::move(text)]() mutable {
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
      auto token = tokens_.find(s.topic);
      out.emplace_back(s, token == tokens_.end() ? std::string() : token->second);
    }
    return out;
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;  // closed: io_.run() returns once nothing is pending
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
      std::lock_guard lock(mutex_);
      if (payload.is_object() && payload.contains("access_token") &&
          payload["access_token"].is_string()) {
        tokens_[topic] = payload["access_token"].get<std::string>();
      }
      return;
    }
    if (event == "phx_leave") {
      {
        std::lock_guard lock(mutex_);
        std::erase_if(subs_, [&](const Subscription& s) { return s.topic == topic; });
        tokens_.erase(topic);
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
    if (!token.empty() && !equalSecrets(token, hub_.config().publishableKey)) {
      auto claims = verifyJwt(token, hub_.config().jwtSecret, unixNow());
      if (!claims) return reply(msg, "error", {{"reason", "Invalid token: " + claims.error()}});
    }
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
      tokens_[topic] = token;
    }
    reply(msg, "ok", {{"postgres_changes", echoed}});
  }

  RealtimeHub& hub_;
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::mutex mutex_;
  std::vector<Subscription> subs_;
  std::map<std::string, std::string> tokens_;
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
  std::vector<std::shared_ptr<RealtimeSession>> live;
  {
    std::lock_guard lock(mutex_);
    for (const auto& w : sessions_) {
      if (auto s = w.lock()) live.push_back(s);
    }
  }
  for (const auto& session : live) {
    for (const auto& [sub, token] : session->matches(table, type, row)) {
      HttpRequest fake;
      fake.headers["authorization"] = "Bearer " + (token.empty() ? config_.publishableKey : token);
      auto identity = identify(fake, config_, unixNow());
      if (!identity || !identity.value().signedIn()) continue;
      json record = json::object();
      json oldRecord = json::object();
      if (deleted) {
        // The row is gone and cannot be checked: only its key goes out.
        if (row.contains("id")) oldRecord["id"] = row["id"];
      } else {
        if (!row.contains("id")) continue;
        auto seen = rest_.runAs(
            identity.value(), true,
            {{"SELECT count(*) FROM public." + quoteIdent(table) + " t0 WHERE t0.\"id\" = $1",
              {asText(row["id"])}}});
        if (auto* rows = std::get_if<std::vector<PgResult>>(&seen);
            rows == nullptr || rows->front().text(0, 0) != "1") {
          continue;
        }
        record = row;
      }
      const json msg = {{"topic", sub.topic},
                        {"event", "postgres_changes"},
                        {"payload",
                         {{"ids", {sub.id}},
                          {"data",
                           {{"schema", "public"},
                            {"table", table},
                            {"commit_timestamp", change.value("commit_timestamp", "")},
                            {"type", type},
                            {"columns", json::array()},
                            {"record", record},
                            {"old_record", oldRecord},
                            {"errors", nullptr}}}}},
                        {"ref", nullptr}};
      session->send(msg.dump());
    }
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
