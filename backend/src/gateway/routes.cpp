/*
 * Decides from a request's head alone which route serves it, whether it is let in and on what
 * terms. match() picks the first fitting row of a static table, and admitTo() turns that row's
 * rules into an Admission: body limit, lane, priority, and either a finished answer or the Routed
 * context its handler will need. The checks run in a fixed order (key, then caller, then the row's
 * own check), so the first one that fails decides the answer. serveAuth and serveStorage then
 * carry the endpoint named in the row to the service behind it.
 */
#include <algorithm>

#include <boost/beast/core/string.hpp>

#include "capture_request.h"
#include "crypto.h"
#include "gateway.h"
#include "query_string.h"
#include "route.h"

namespace rivo::backend {
namespace {

// Anon where a route without its own wording needs a signed-in user.
const ApiError kSignedInUserNeeded{401, "PGRST301", "A signed-in user is needed", "", ""};

// Room for the multipart framing around an uploaded object's bytes.
constexpr std::size_t kUploadFramingBytes = 64 * 1024;

HttpResponse invalidKey() {
  return HttpResponse::json(
      401, {{"message", "Invalid API key"}, {"hint", "Double check your project API key."}});
}

HttpResponse errorAnswer(const ApiError& e) {
  return HttpResponse::json(e.status, e.toJson());
}

// Takes null when the token was accepted but names no signed-in user; otherwise the token's own
// error is the answer.
HttpResponse refuseUploader(const ApiError* tokenError) {
  if (tokenError != nullptr) return errorAnswer(*tokenError);
  return HttpResponse::json(401, {{"statusCode", "401"},
                                  {"error", "Unauthorized"},
                                  {"message", "Object storage needs a signed-in user"}});
}

// The rows for uploading, deleting and the remaining object requests share this text, and
// serveStorage cuts its length off the path.
constexpr std::string_view kObjectPrefix = "/storage/v1/object/";

// An account route that a signed-in member's token takes to the reserved connections.
Gateway::Route accountRoute(std::string_view method, std::string_view path,
                            HttpResponse (Gateway::*handler)(const HttpRequest&,
                                                             const Gateway::Routed&),
                            LaneRule lane = LaneRule::request) {
  // With forPriority a missing or bad token refuses nothing at admission, and the handler gets no
  // caller: it has only the request to judge by.
  return {.method = method,
          .path = path,
          .caller = CallerRule::forPriority,
          .priority = PriorityRule::signedInCaller,
          .lane = lane,
          .handler = handler};
}

// A storage route below `prefix`: the caller's token is required.
Gateway::Route storageRoute(std::string_view method, std::string_view prefix,
                            HttpResponse (Gateway::*handler)(const HttpRequest&,
                                                             const Gateway::Routed&)) {
  return {.method = method,
          .path = prefix,
          .prefix = true,
          .caller = CallerRule::required,
          .priority = PriorityRule::signedInCaller,
          .handler = handler};
}

}  // namespace

// The endpoint is a template argument so that each instance has the plain handler signature and
// its address fits into a table row.
template <AuthService::Endpoint endpoint>
HttpResponse Gateway::serveAuth(const HttpRequest& request, const Routed&) {
  return auth_.serve(endpoint, request);
}

// Dereferences routed.caller, so a row may name this handler only if its caller rule is required
// or signedInUser; admitTo leaves the caller empty under the other rules.
template <StorageService::Endpoint endpoint>
HttpResponse Gateway::serveStorage(const HttpRequest& request, const Routed& routed) {
  // What follows the matched prefix names the object: "/storage/v1/object/docs/a.pdf" on a row for
  // kObjectPrefix (19 characters) leaves "docs/a.pdf". The cut is the row's path, so the remainder
  // changes with the row that matched.
  return storage_.serve(endpoint, request, *routed.caller,
                        request.path.substr(routed.route->path.size()));
}

// The first route that matches a request takes it; the last one takes every other.
const std::vector<Gateway::Route>& Gateway::routes() {
  using G = Gateway;
  // Built once and never changed, so the row pointer kept in Routed stays valid while the request
  // is served. Order carries meaning: a narrow row has to stand above the wider one that would
  // also match, as GET /auth/v1/verify does above the same path without a method, and both above
  // the "/auth/v1/" prefix.
  static const std::vector<Route> table{
      {.path = "/health",
       .key = KeyRule::none,
       .upgrade = UpgradeRule::ignored,
       .check = &G::answerHealth},
      {.path = "/realtime/v1/websocket",
       .key = KeyRule::feed,
       .priority = PriorityRule::socket,
       .upgrade = UpgradeRule::needed},
      {.path = kCapturePath,
       .key = KeyRule::none,
       .caller = CallerRule::signedInUser,
       .refuseCaller = &CaptureService::refuseCaller,
       .priority = PriorityRule::signedInCaller,
       .lane = LaneRule::capture,
       .check = &G::checkCapture,
       .handler = &G::serveCapture},
      {.method = "GET",
       .path = "/auth/v1/verify",
       .key = KeyRule::none,
       .handler = &G::serveAuth<&AuthService::verify>},
      {.path = "/auth/v1/verify",
       .key = KeyRule::none,
       .handler = &G::serveAuth<&AuthService::notFound>},
      {.method = "GET",
       .path = kSignedPrefix,
       .prefix = true,
       .key = KeyRule::none,
       .handler = &G::serveSigned},
      {.method = "HEAD",
       .path = kSignedPrefix,
       .prefix = true,
       .key = KeyRule::none,
       .handler = &G::serveSigned},
      // Signing in and refreshing is how a user gets to the reserved connections.
      {.method = "POST",
       .path = "/auth/v1/token",
       .priority = PriorityRule::oneRequest,
       .lane = LaneRule::passwordGrant,
       .handler = &G::serveAuth<&AuthService::token>},
      accountRoute("POST", "/auth/v1/signup", &G::serveAuth<&AuthService::signUp>,
                   LaneRule::password),
      accountRoute("PUT", "/auth/v1/user", &G::serveAuth<&AuthService::updateUser>,
                   LaneRule::password),
      accountRoute("GET", "/auth/v1/user", &G::serveAuth<&AuthService::getUser>),
      accountRoute("POST", "/auth/v1/recover", &G::serveAuth<&AuthService::recover>),
      accountRoute("POST", "/auth/v1/logout", &G::serveAuth<&AuthService::logout>),
      accountRoute("GET", "/auth/v1/settings", &G::serveAuth<&AuthService::settings>),
      {.path = "/auth/v1/",
       .prefix = true,
       .caller = CallerRule::forPriority,
       .priority = PriorityRule::signedInCaller,
       .handler = &G::serveAuth<&AuthService::notFound>},
      {.method = "POST",
       .path = "/admin/v1/clock",
       .enabledBy = &GatewayConfig::testClock,
       .handler = &G::moveClock},
      {.method = "POST",
       .path = kCaptureScriptPath,
       .enabledBy = &GatewayConfig::captureScript,
       .handler = &G::serveCaptureScript},
      {.path = "/rest/v1/",
       .prefix = true,
       .caller = CallerRule::required,
       .priority = PriorityRule::signedInCaller,
       .handler = &G::serveRest},
      storageRoute("POST", kSignedPrefix, &G::serveStorage<&StorageService::sign>),
      // Uploads: a forged or expired token, or none, is refused before the object's bytes are read.
      {.method = "POST",
       .path = kObjectPrefix,
       .prefix = true,
       .caller = CallerRule::signedInUser,
       .refuseCaller = &refuseUploader,
       .priority = PriorityRule::signedInCaller,
       .body = BodyRule::object,
       .check = &G::checkUpload,
       .handler = &G::serveStorage<&StorageService::upload>},
      storageRoute("DELETE", kObjectPrefix, &G::serveStorage<&StorageService::remove>),
      storageRoute("", kObjectPrefix, &G::serveStorage<&StorageService::notOffered>),
      storageRoute("", "/storage/v1/", &G::serveStorage<&StorageService::notFound>),
      {.path = "", .prefix = true, .check = &G::answerNoRoute},
  };
  return table;
}

const Gateway::Route& Gateway::match(const HttpRequest& head) const {
  const auto& table = routes();
  // The result is dereferenced without a test for end(), which holds because the last row has an
  // empty prefix and no condition. That row must stay last and unconditional.
  return *std::find_if(table.begin(), table.end(),
                       [&](const Route& r) { return r.matches(head, config_); });
}

// Fills in the Admission step by step. A refusal returns what is set so far plus an answer; only a
// request that passes everything gets a context, so a caller can tell the two apart by the answer.
Admission Gateway::admitTo(const Route& route, const HttpRequest& head) {
  Admission a;
  // An upload may exceed the general limit: with the default settings it is max(1048576, 26214400
  // + 65536) = 26279936 bytes. The larger value is taken so that a general limit set above the
  // object limit still holds for uploads.
  a.bodyLimit = route.body == BodyRule::object
                    ? std::max(config_.maxBodyBytes, config_.maxObjectBytes + kUploadFramingBytes)
                    : config_.maxBodyBytes;
  switch (route.lane) {
    case LaneRule::request:
      a.lane = kRequestLane;
      break;
    case LaneRule::password:
      a.lane = kPasswordLane;
      break;
    case LaneRule::passwordGrant:
      // Only a grant that checks a password belongs with the slow password work.
      // "grant_type=refresh_token", or no grant_type at all, stays in the request lane and does
      // not wait behind sign-ins.
      a.lane = head.method == "POST" && queryValue(head.query, "grant_type") == "password"
                   ? kPasswordLane
                   : kRequestLane;
      break;
    case LaneRule::capture:
      a.lane = kCaptureLane;
      break;
  }
  // Each answer given during admission passes through here, because a browser hides a cross-origin
  // response without CORS headers from the page, which then could not read why it was refused.
  auto answer = [&](HttpResponse r) {
    addCors(head, r);
    a.answer = std::move(r);
    return a;
  };
  // The header is compared without regard to case, so "WebSocket" counts too. A route that refuses
  // upgrades answers as if it did not exist, before any key is looked at.
  const bool asksUpgrade = boost::beast::iequals(head.header("upgrade"), "websocket");
  if (asksUpgrade && route.upgrade == UpgradeRule::refused)
    return answer(HttpResponse::json(404, {{"message", "No such route"}}));

  switch (route.key) {
    case KeyRule::none:
      break;
    case KeyRule::project:
      if (!hasValidApiKey(head, config_)) return answer(invalidKey());
      break;
    case KeyRule::feed:
      if (!realtimeAllowed(head))
        return answer(HttpResponse::json(401, {{"message", "Invalid API key or origin"}}));
      break;
  }
  // Comes after the key check, so a plain request with a wrong key gets 401, and 426 is told only
  // to one whose key was accepted.
  if (route.upgrade == UpgradeRule::needed && !asksUpgrade)
    return answer(HttpResponse::json(426, {{"message", "Change feeds need a WebSocket"}}));

  Routed routed{&route, std::nullopt};
  if (route.caller != CallerRule::none) {
    auto identity = identify(head, config_, clock_.now());
    // The reserve is for members of an organization: anyone may sign up, and an account of its
    // own belongs to none.
    auto mark = [&](const Identity& who) {
      // A signed-in user is recorded even without membership; only the priority depends on it.
      if (!who.signedIn()) return;
      a.user = who.userId;
      if (members_.isMember(who.userId)) a.priority = Priority::signedIn;
    };
    if (route.caller == CallerRule::forPriority) {
      // A token error is dropped here on purpose: under this rule the token can raise the priority
      // but not refuse the request.
      if (identity) mark(identity.value());
    } else {
      // A null error stands for a valid token without a user. The route's own wording goes first,
      // then the token's error, then the general 401.
      auto refuse = [&](const ApiError* tokenError) {
        if (route.refuseCaller != nullptr) return answer(route.refuseCaller(tokenError));
        return answer(errorAnswer(tokenError != nullptr ? *tokenError : kSignedInUserNeeded));
      };
      if (!identity) return refuse(&identity.error());
      mark(identity.value());
      if (route.caller == CallerRule::signedInUser && !identity.value().signedIn())
        return refuse(nullptr);
      // The identity is moved from, so this has to stay the last use of it.
      routed.caller = std::move(identity.value());
    }
  }
  // Runs after the caller rules, so the head checks for captures and uploads see only requests
  // from signed-in users. A check that always answers, as for health and unknown routes, makes a
  // handler needless.
  if (route.check != nullptr) {
    if (auto refused = (this->*route.check)(head)) return answer(std::move(*refused));
  }
  // These two rules are set last and replace whatever mark() chose, so such a route has the same
  // priority for members and strangers.
  if (route.priority == PriorityRule::oneRequest) a.priority = Priority::oneRequest;
  if (route.priority == PriorityRule::socket) a.priority = Priority::socket;
  a.context = std::move(routed);
  return a;
}

std::optional<HttpResponse> Gateway::answerHealth(const HttpRequest&) const {
  return HttpResponse::json(200, {{"status", "ok"}});
}

std::optional<HttpResponse> Gateway::checkCapture(const HttpRequest& head) const {
  return capture_.refuseFromHead(head);
}

std::optional<HttpResponse> Gateway::checkUpload(const HttpRequest& head) const {
  return storage_.refuseFromHead(head);
}

std::optional<HttpResponse> Gateway::answerNoRoute(const HttpRequest&) const {
  return HttpResponse::json(404, {{"message", "No such route"}});
}

// A request without an Origin header passes the first test, as clients other than browsers need
// not send one; an origin that is sent must be on the list. The key is read from the query because
// a browser's WebSocket API cannot set request headers. A missing key is refused.
bool Gateway::realtimeAllowed(const HttpRequest& request) const {
  const std::string origin = request.header("origin");
  if (!origin.empty() && !originAllowed(origin)) return false;
  const auto key = queryValue(request.query, "apikey");
  return key && equalSecrets(*key, config_.publishableKey);
}

}  // namespace rivo::backend
