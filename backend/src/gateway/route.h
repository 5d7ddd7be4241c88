#pragma once
// One line of the gateway's route table: which requests it takes and what their head must carry.
#include <cstddef>
#include <optional>
#include <string_view>

#include "gateway.h"

namespace rivo::backend {

inline constexpr std::string_view kSignedPrefix = "/storage/v1/object/sign/";
inline constexpr std::string_view kCaptureScriptPath = "/admin/v1/capture-script";

// What the head must carry besides the route's own check.
enum class KeyRule {
  none,     // opened by a browser or mail client, or the analysis service (the user's token only)
  project,  // the `apikey` header is the publishable key
  feed,     // the change feeds: the key in the query and an allowed origin
};

enum class CallerRule {
  none,
  forPriority,   // a signed-in bearer gets the reserved connections; a bad token is the service's
  required,      // a bad or expired token is refused from the head
  signedInUser,  // as `required`, and anon is refused too (uploads, before their bytes are read)
};

// signedInCaller: the reserved connections for a caller who is a member of an organization;
// socket: a WebSocket, which may take them until it is shown to serve nobody who may hold them.
enum class PriorityRule { normal, oneRequest, signedInCaller, socket };

enum class LaneRule { request, password, passwordGrant, capture };

enum class BodyRule { request, object };

enum class UpgradeRule {
  refused,  // a head asking for a WebSocket is no route: the server hands upgrades to the feeds
  needed,   // the change feeds: nothing else
  ignored,  // answered from the head whatever it asks
};

struct Gateway::Route {
  std::string_view method{};  // empty: any
  std::string_view path{};
  bool prefix = false;  // `path` is the start of the request's path
  bool GatewayConfig::*enabledBy = nullptr;
  KeyRule key = KeyRule::project;
  CallerRule caller = CallerRule::none;
  PriorityRule priority = PriorityRule::normal;
  LaneRule lane = LaneRule::request;
  BodyRule body = BodyRule::request;
  UpgradeRule upgrade = UpgradeRule::refused;
  std::optional<HttpResponse> (Gateway::*check)(const HttpRequest&) const = nullptr;
  HttpResponse (Gateway::*handler)(const HttpRequest&, const Routed&) = &Gateway::serveNothing;

  bool matches(const HttpRequest& head, const GatewayConfig& config) const {
    if (!method.empty() && head.method != method) return false;
    if (enabledBy != nullptr && !(config.*enabledBy)) return false;
    return prefix ? std::string_view(head.path).starts_with(path) : head.path == path;
  }
};

}  // namespace rivo::backend
