#include "gateway.h"

#include <algorithm>
#include <iostream>

#include <boost/beast/core/string.hpp>

#include "crypto.h"
#include "identity.h"
#include "json_body.h"
#include "query_string.h"

namespace rivo::backend {
namespace {

// Headers the page's client library sends; a preflight may ask for any of them.
constexpr const char* kAllowedHeaders =
    "authorization, apikey, content-type, accept, accept-profile, content-profile, prefer, range, "
    "range-unit, "
    "x-client-info, x-supabase-api-version, x-retry-count, x-upsert, cache-control";
constexpr const char* kAllowedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kExposedHeaders = "Content-Range, Content-Location, X-Supabase-Api-Version";
constexpr const char* kSignedPrefix = "/storage/v1/object/sign/";
constexpr const char* kCaptureScriptPath = "/admin/v1/capture-script";

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

HttpResponse invalidKey() {
  return HttpResponse::json(
      401, {{"message", "Invalid API key"}, {"hint", "Double check your project API key."}});
}

// What admit() found in the head, so that handle() checks neither the key nor the token again.
struct Admitted {
  std::optional<Identity> identity;  // rest/v1 and storage/v1: the caller
};

HttpResponse noRoute() {
  return HttpResponse::json(404, {{"message", "No such route"}});
}

// The account operations that check or hash a password.
bool checksPassword(const HttpRequest& r) {
  if (r.method == "POST" && r.path == "/auth/v1/token")
    return queryValue(r.query, "grant_type") == "password";
  return (r.method == "POST" && r.path == "/auth/v1/signup") ||
         (r.method == "PUT" && r.path == "/auth/v1/user");
}

std::optional<SecretBox> loadSecrets(const GatewayConfig& config) {
  if (config.secretKeyFile.empty()) return std::nullopt;
  auto box = SecretBox::fromKeyFile(config.secretKeyFile);
  if (!box) {
    std::cerr << "gateway: " << box.error() << "; calls with secrets are refused\n";
    return std::nullopt;
  }
  return std::optional<SecretBox>(std::move(box).value());
}

RestLimits restLimits(const GatewayConfig& c) {
  return RestLimits{ReadLimits{c.maxEmbedRows, c.maxResponseBytes}};
}

TransactionLimits transactionLimits(const GatewayConfig& c) {
  return TransactionLimits{c.readTimeoutMs, c.statementTimeoutMs};
}

}  // namespace

Gateway::Gateway(GatewayConfig config)
    : config_(std::move(config)),
      pool_(config_.database, config_.poolSize),
      outbox_(config_.outboxPath),
      catalogue_(pool_),
      transactions_(pool_, transactionLimits(config_)),
      secrets_(loadSecrets(config_)),
      rest_(transactions_, catalogue_, outbox_, secrets_ ? &*secrets_ : nullptr,
            restLimits(config_)),
      auth_(config_, pool_, outbox_, clock_),
      storage_(config_, pool_, transactions_, clock_),
      realtime_(config_, transactions_, catalogue_, clock_),
      capture_(config_, transactions_, clock_) {}

void Gateway::start() {
  if (auto s = storage_.removeLeftovers(); !s) std::cerr << "storage: " << s.error() << "\n";
  // Read now, so that the first change-feed join does not wait for it on an I/O thread.
  catalogue_.get();
  realtime_.start();
}

void Gateway::stop() {
  realtime_.stop();
}

ServerOptions Gateway::serverOptions() const {
  ServerOptions o;
  o.host = config_.listenHost;
  o.port = config_.listenPort;
  o.ioThreads = config_.ioThreads;
  LaneOptions password{config_.passwordThreads, {}};
  password.limits.queued = config_.passwordQueueLimit;
  password.limits.queuedPerClient = config_.passwordQueuePerClient;
  // One client's sign-ins take at most half the password workers: another client finds one free.
  password.limits.runningPerClient = std::max<std::size_t>(1, config_.passwordThreads / 2);
  o.lanes = {LaneOptions{config_.workerThreads, {}}, password,
             LaneOptions{config_.captureThreads, {}}};
  o.maxConnections = config_.maxConnections;
  o.reservedConnections = config_.reservedConnections;
  o.maxUpgradesPerPeer = config_.realtimeMaxSocketsPerClient;
  o.requestDeadline = std::chrono::milliseconds(config_.requestDeadlineMs);
  o.idleTimeout = std::chrono::milliseconds(config_.idleTimeoutMs);
  return o;
}

bool Gateway::originAllowed(const std::string& origin) const {
  return std::find(config_.allowedOrigins.begin(), config_.allowedOrigins.end(), origin) !=
         config_.allowedOrigins.end();
}

bool Gateway::realtimeAllowed(const HttpRequest& request) const {
  if (request.path != "/realtime/v1/websocket") return false;
  const std::string origin = request.header("origin");
  if (!origin.empty() && !originAllowed(origin)) return false;
  const auto key = queryValue(request.query, "apikey");
  return key && equalSecrets(*key, config_.publishableKey);
}

// Room for the multipart framing around the object's bytes.
constexpr std::size_t kUploadFramingBytes = 64 * 1024;

std::size_t Gateway::bodyLimit(std::string_view method, std::string_view target) const {
  return isUploadRoute(method, target) ? largestBodyLimit() : config_.maxBodyBytes;
}

std::size_t Gateway::largestBodyLimit() const {
  return std::max(config_.maxBodyBytes, config_.maxObjectBytes + kUploadFramingBytes);
}

void Gateway::addCors(const HttpRequest& request, HttpResponse& response) const {
  const std::string origin = request.header("origin");
  if (origin.empty() || !originAllowed(origin)) return;
  response.headers.push_back({"Access-Control-Allow-Origin", origin});
  response.headers.push_back({"Access-Control-Expose-Headers", kExposedHeaders});
  response.headers.push_back({"Vary", "Origin"});
}

Admission Gateway::admit(const HttpRequest& head) {
  Admission a;
  a.bodyLimit = bodyLimit(head.method, head.path);
  a.lane = checksPassword(head) ? kPasswordLane : kRequestLane;
  const std::string& path = head.path;
  auto answer = [&](HttpResponse r) {
    addCors(head, r);
    a.answer = std::move(r);
    return a;
  };
  if (head.method == "OPTIONS") {
    // The page's signed-in requests are preceded by one.
    a.priority = Priority::oneRequest;
    const std::string origin = head.header("origin");
    if (origin.empty() || !originAllowed(origin))
      return answer(HttpResponse::json(403, {{"message", "Origin not allowed"}}));
    a.answer = HttpResponse{204,
                            {{"Access-Control-Allow-Origin", origin},
                             {"Access-Control-Allow-Methods", kAllowedMethods},
                             {"Access-Control-Allow-Headers", kAllowedHeaders},
                             {"Access-Control-Max-Age", "600"},
                             {"Vary", "Origin"}},
                            ""};
    return a;
  }
  if (path == "/health") return answer(HttpResponse::json(200, {{"status", "ok"}}));
  // The server hands every admitted upgrade to the change feeds: only their path may ask for one.
  if (boost::beast::iequals(head.header("upgrade"), "websocket") &&
      path != "/realtime/v1/websocket")
    return answer(HttpResponse::json(404, {{"message", "No such route"}}));
  if (path == "/realtime/v1/websocket") {
    if (!realtimeAllowed(head))
      return answer(HttpResponse::json(401, {{"message", "Invalid API key or origin"}}));
    if (!boost::beast::iequals(head.header("upgrade"), "websocket"))
      return answer(HttpResponse::json(426, {{"message", "Change feeds need a WebSocket"}}));
    return a;
  }
  // The analysis service takes the user's token only, as the page sends no project key to it.
  if (path == kCapturePath) {
    if (auto refused = capture_.refuseFromHead(head)) return answer(std::move(*refused));
    a.lane = kCaptureLane;
    a.priority = Priority::signedIn;
    return a;
  }
  // Opened by a browser or the mail client, without the key.
  if (path == "/auth/v1/verify") return a;
  if ((head.method == "GET" || head.method == "HEAD") && startsWith(path, kSignedPrefix)) return a;
  if (!hasValidApiKey(head, config_)) return answer(invalidKey());
  a.context = Admitted{};
  if (startsWith(path, "/auth/v1/")) {
    // Signing in and refreshing is how a user gets to the reserved connections.
    if (path == "/auth/v1/token") {
      a.priority = Priority::oneRequest;
    } else if (auto id = identify(head, config_, clock_.now()); id && id.value().signedIn()) {
      a.priority = Priority::signedIn;
    }
    return a;
  }
  if (path == "/admin/v1/clock" && config_.testClock) return a;
  if (path == kCaptureScriptPath && config_.captureScript) return a;
  if (!startsWith(path, "/rest/v1/") && !startsWith(path, "/storage/v1/")) return answer(noRoute());
  // A forged or expired token is refused before an upload's bytes are read.
  auto identity = identify(head, config_, clock_.now());
  if (!identity)
    return answer(HttpResponse::json(identity.error().status, identity.error().toJson()));
  if (identity.value().signedIn()) a.priority = Priority::signedIn;
  if (isUploadRoute(head.method, head.path) && !identity.value().signedIn()) {
    return answer(HttpResponse::json(401, {{"statusCode", "401"},
                                           {"error", "Unauthorized"},
                                           {"message", "Object storage needs a signed-in user"}}));
  }
  a.context = Admitted{std::move(identity.value())};
  return a;
}

HttpResponse Gateway::handle(const HttpRequest& request) {
  HttpResponse response;
  try {
    response = route(request);
  } catch (const std::exception& e) {
    std::cerr << "gateway: " << request.method << " " << request.path << " failed: " << e.what()
              << "\n";
    response = HttpResponse::json(500, {{"message", "Internal error"}});
  }
  addCors(request, response);
  return response;
}

HttpResponse Gateway::laneFull(const HttpRequest& request, std::size_t lane) {
  // The password workers are busy: the same answer as the sign-in limit's.
  HttpResponse r = lane == kPasswordLane ? AuthService::tooManyRequests()
                                         : HttpResponse::json(503, {{"message", "Server busy"}});
  addCors(request, r);
  return r;
}

void Gateway::upgrade(Upgrade upgrade) {
  realtime_.serve(std::move(upgrade));
}

void Gateway::stopping() {
  realtime_.closeAll();
  capture_.stopping();
}

HttpResponse Gateway::moveClock(const HttpRequest& request) {
  auto body = parseJsonText(request.body);
  if (!body || !body.value().is_object() || !body.value().contains("advance_seconds") ||
      !body.value()["advance_seconds"].is_number_integer())
    return HttpResponse::json(400, {{"message", "Send {\"advance_seconds\": <whole seconds>}"}});
  clock_.advance(body.value()["advance_seconds"].get<std::int64_t>());
  realtime_.clockMoved();
  return HttpResponse::json(200, {{"now", clock_.now()}});
}

HttpResponse Gateway::route(const HttpRequest& request) {
  const std::string& path = request.path;
  if (path == "/auth/v1/verify") return auth_.handle(request, "verify");
  if (path == kCapturePath) return capture_.handle(request);
  if ((request.method == "GET" || request.method == "HEAD") && startsWith(path, kSignedPrefix))
    return storage_.serveSigned(request, path.substr(std::string_view(kSignedPrefix).size()));
  // Requests that did not pass admit() (none from the server) are checked here.
  const auto* admitted = std::any_cast<Admitted>(&request.admitted);
  if (admitted == nullptr && !hasValidApiKey(request, config_)) return invalidKey();
  auto caller = [&]() -> ApiResult<Identity> {
    if (admitted != nullptr && admitted->identity) return *admitted->identity;
    return identify(request, config_, clock_.now());
  };
  if (path == "/admin/v1/clock" && config_.testClock && request.method == "POST")
    return moveClock(request);
  if (path == kCaptureScriptPath && config_.captureScript && request.method == "POST")
    return capture_.replaceScript(request);
  if (startsWith(path, "/auth/v1/")) return auth_.handle(request, path.substr(9));
  if (startsWith(path, "/rest/v1/")) {
    auto identity = caller();
    if (!identity) return HttpResponse::json(identity.error().status, identity.error().toJson());
    return rest_.handle(request, identity.value(), path.substr(9));
  }
  if (startsWith(path, "/storage/v1/")) {
    auto identity = caller();
    if (!identity) return HttpResponse::json(identity.error().status, identity.error().toJson());
    return storage_.handle(request, identity.value(), path.substr(12));
  }
  return noRoute();
}

}  // namespace rivo::backend
