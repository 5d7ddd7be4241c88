#pragma once
// One change-feed socket in the client library's channel protocol: joins and leaves, heartbeats,
// token renewal and expiry, and a bounded queue of what it is sent. It lives on the HTTP server's
// I/O threads; the hub reaches it only through this interface.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_server.h"

namespace rivo::backend {

class RealtimeHub;

struct Subscription {
  std::string topic;
  int id = 0;
  std::string event;  // "*", "INSERT", "UPDATE" or "DELETE"
  std::string table;
  std::string filterColumn;  // empty: every row
  std::string filterValue;
};

class RealtimeSession {
 public:
  virtual ~RealtimeSession() = default;
  // Accepts the WebSocket and starts reading.
  virtual void start() = 0;
  // From any thread: queue a text frame.
  virtual void send(std::string text) = 0;
  // From any thread: the server stops; the client will reconnect elsewhere.
  virtual void goAway() = 0;
  // From any thread: the clock moved, tokens may have expired.
  virtual void recheckExpiry() = 0;
  // The subscriptions that match a change, with the token of their topic.
  virtual std::vector<std::pair<Subscription, std::string>> matches(const std::string& table,
                                                                    const std::string& type,
                                                                    const nlohmann::json& row) = 0;
};

std::shared_ptr<RealtimeSession> openRealtimeSession(RealtimeHub& hub, Upgrade upgrade);

// A row's value as an equality filter compares it.
std::string filterText(const nlohmann::json& v);

}  // namespace rivo::backend
