/*
 * Takes a request in two steps: admit() settles from the head which route applies and may answer
 * at once, then handle() runs that route's handler with the match carried along in the request.
 * Preflights end in the first step. Handlers are thin: they cut the route's prefix from the path
 * or check the caller, then pass the work to a service. The gateway also owns what the services
 * share, the pool, clock and caller transactions among them, and starts and stops their background
 * work in a fixed order.
 */
#include "gateway.h"

#include <algorithm>
#include <iostream>

#include "json_body.h"
#include "route.h"

namespace rivo::backend {
namespace {

// Headers the page's client library sends; a preflight may ask for any of them.
constexpr const char* kAllowedHeaders =
    "authorization, apikey, content-type, accept, accept-profile, content-profile, prefer, range, "
    "range-unit, "
    "x-client-info, x-supabase-api-version, x-retry-count, x-upsert, cache-control";
constexpr const char* kAllowedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kExposedHeaders = "Content-Range, Content-Location, X-Supabase-Api-Version";
// No key file configured and a key file that fails to load both give an empty result; only the
// second is logged, and neither keeps the gateway from starting.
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

// Construction follows the declaration order in the class, not this list. rest_ receives a pointer
// into secrets_, null when no key was loaded, so secrets_ must be declared before it and must not
// be reset or replaced while rest_ is in use.
Gateway::Gateway(GatewayConfig config)
    : config_(std::move(config)),
      pool_(config_.database, config_.poolSize),
      outbox_(config_.outboxPath),
      catalogue_(pool_),
      transactions_(pool_, transactionLimits(config_)),
      members_(config_.database),
      secrets_(loadSecrets(config_)),
      rest_(transactions_, catalogue_, outbox_, secrets_ ? &*secrets_ : nullptr,
            restLimits(config_)),
      auth_(config_, pool_, outbox_, clock_),
      storage_(config_, pool_, transactions_, clock_),
      realtime_(config_, transactions_, catalogue_, clock_, members_),
      capture_(config_, transactions_) {}

// A failed removal of leftovers is logged and the start goes on. members_ starts before realtime_,
// which was constructed with it.
void Gateway::start() {
  if (auto s = storage_.removeLeftovers(); !s) std::cerr << "storage: " << s.error() << "\n";
  // Read now, so that the first change-feed join does not wait for it on an I/O thread.
  catalogue_.get();
  members_.start();
  realtime_.start();
  storage_.startSweeping();
}

// Undoes start() in reverse, so that realtime_ stops while the member directory it was given is
// still running.
void Gateway::stop() {
  storage_.stopSweeping();
  realtime_.stop();
  members_.stop();
}

ServerOptions Gateway::serverOptions() const {
  ServerOptions o;
  o.host = config_.listenHost;
  o.port = config_.listenPort;
  o.ioThreads = config_.ioThreads;
  // The per-client share below is rounded down: 5 threads give 2, while a single thread gives 0,
  // which max raises to 1.
  LaneOptions password{config_.passwordThreads, {}};
  password.limits.queued = config_.passwordQueueLimit;
  password.limits.queuedPerClient = config_.passwordQueuePerClient;
  // One client's sign-ins take at most half the password workers: another client finds one free.
  password.limits.runningPerClient = std::max<std::size_t>(1, config_.passwordThreads / 2);
  // A lane is known by its position here, so the order must match the Lane enum: requests 0,
  // passwords 1, capture 2.
  o.lanes = {LaneOptions{config_.workerThreads, {}}, password,
             LaneOptions{config_.captureThreads, {}}};
  o.maxConnections = config_.maxConnections;
  o.reservedConnections = config_.reservedConnections;
  o.maxConnectionsPerPeer = config_.maxConnectionsPerClient;
  o.maxConnectionsPerUser = config_.maxConnectionsPerUser;
  o.maxUpgradesPerPeer = config_.realtimeMaxSocketsPerClient;
  o.headTimeout = std::chrono::milliseconds(config_.headTimeoutMs);
  o.requestDeadline = std::chrono::milliseconds(config_.requestDeadlineMs);
  o.idleTimeout = std::chrono::milliseconds(config_.idleTimeoutMs);
  return o;
}

bool Gateway::originAllowed(const std::string& origin) const {
  return std::find(config_.allowedOrigins.begin(), config_.allowedOrigins.end(), origin) !=
         config_.allowedOrigins.end();
}

// Headers are appended without a look at those already present, so a response should pass through
// here once. With no origin, or one not listed, it is left unchanged.
void Gateway::addCors(const HttpRequest& request, HttpResponse& response) const {
  const std::string origin = request.header("origin");
  if (origin.empty() || !originAllowed(origin)) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", origin);
  response.headers.emplace_back("Access-Control-Expose-Headers", kExposedHeaders);
  response.headers.emplace_back("Vary", "Origin");
}

// A browser sends a preflight without the key or token, so it cannot be held to a route's rules.
// Both paths set an answer, which means no handler is needed.
Admission Gateway::preflight(const HttpRequest& head) const {
  Admission a;
  a.bodyLimit = config_.maxBodyBytes;
  // The page's signed-in requests are preceded by one.
  a.priority = Priority::oneRequest;
  const std::string origin = head.header("origin");
  if (origin.empty() || !originAllowed(origin)) {
    HttpResponse refused = HttpResponse::json(403, {{"message", "Origin not allowed"}});
    addCors(head, refused);
    a.answer = std::move(refused);
    return a;
  }
  // Max-Age lets the browser reuse this answer for 600 seconds, so a change to the allowed origins
  // or headers may take ten minutes to reach an open page.
  a.answer = HttpResponse{204,
                          {{"Access-Control-Allow-Origin", origin},
                           {"Access-Control-Allow-Methods", kAllowedMethods},
                           {"Access-Control-Allow-Headers", kAllowedHeaders},
                           {"Access-Control-Max-Age", "600"},
                           {"Vary", "Origin"}},
                          ""};
  return a;
}

Admission Gateway::admit(const HttpRequest& head) {
  // Tested before the route table, so an OPTIONS request gets the same treatment whatever its
  // path.
  if (head.method == "OPTIONS") return preflight(head);
  return admitTo(match(head), head);
}

HttpResponse Gateway::handle(const HttpRequest& request) {
  // A request that did not pass admit() (none from the server) is admitted here.
  const auto* routed = std::any_cast<Routed>(&request.admitted);
  // Declared outside the branch because routed may point into its context until the handler has
  // returned.
  Admission late;
  // any_cast on a pointer gives null, not an exception, when the request holds nothing or another
  // type.
  if (routed == nullptr) {
    late = admit(request);
    // An answer from admission is final: the handler does not run, and addCors() below is not
    // reached.
    if (late.answer) return std::move(*late.answer);
    routed = std::any_cast<Routed>(&late.context);
  }
  HttpResponse response;
  // A handler that throws becomes a plain 500 here, still ahead of addCors(), so an allowed page
  // can read the failure.
  try {
    response = (this->*routed->route->handler)(request, *routed);
  } catch (const std::exception& e) {
    std::cerr << "gateway: " << request.method << " " << request.path << " failed: " << e.what()
              << "\n";
    response = HttpResponse::json(500, {{"message", "Internal error"}});
  }
  addCors(request, response);
  return response;
}

// The reason matters only for the password lane; a full lane of another kind gives 503 either way.
HttpResponse Gateway::laneFull(const HttpRequest& request, std::size_t lane, FairLane::Posted why) {
  // A client with as many sign-ins waiting as it may has sent too many; when the queue is full of
  // others' (or gave this one's place to another client) the server is busy.
  HttpResponse r = lane != kPasswordLane ? HttpResponse::json(503, {{"message", "Server busy"}})
                   : why == FairLane::Posted::clientFull ? AuthService::tooManyRequests()
                                                         : AuthService::busy();
  addCors(request, r);
  return r;
}

void Gateway::refusing(const HttpRequest& head, HttpResponse& response) {
  addCors(head, response);
}

void Gateway::upgrade(Upgrade upgrade) {
  realtime_.serve(std::move(upgrade));
}

void Gateway::stopping() {
  realtime_.closeAll();
  capture_.stopping();
}

HttpResponse Gateway::moveClock(const HttpRequest& request, const Routed&) {
  auto body = parseJsonText(request.body);
  // The order of the tests matters: value() needs a successful parse, and the lookup by name needs
  // an object that has the field. 60 passes, while 60.0 and "60" are refused.
  if (!body || !body.value().is_object() || !body.value().contains("advance_seconds") ||
      !body.value()["advance_seconds"].is_number_integer())
    return HttpResponse::json(400, {{"message", "Send {\"advance_seconds\": <whole seconds>}"}});
  // The clock moves before realtime_ is told, so that whatever it checks in response sees the new
  // time.
  clock_.advance(body.value()["advance_seconds"].get<std::int64_t>());
  realtime_.clockMoved();
  return HttpResponse::json(200, {{"now", clock_.now()}});
}

HttpResponse Gateway::serveCapture(const HttpRequest& request, const Routed& routed) {
  // Guards the dereference below: a request can arrive here with no caller identified.
  if (!routed.caller) return CaptureService::refuseCaller(nullptr);
  return capture_.handle(request, *routed.caller);
}

HttpResponse Gateway::serveCaptureScript(const HttpRequest& request, const Routed&) {
  return capture_.replaceScript(request);
}

HttpResponse Gateway::serveSigned(const HttpRequest& request, const Routed& routed) {
  // The matched route's own path is the prefix to remove, so if that is
  // "/storage/v1/object/sign/", a request for "/storage/v1/object/sign/a/b" passes on "a/b".
  return storage_.serveSigned(request, request.path.substr(routed.route->path.size()));
}

// The caller is dereferenced without a test, so a route that uses this handler must have a caller
// rule that refuses requests without an identity.
HttpResponse Gateway::serveRest(const HttpRequest& request, const Routed& routed) {
  return rest_.handle(request, *routed.caller,
                      request.path.substr(std::string_view("/rest/v1/").size()));
}

// The change feeds' route: the server hands its admitted requests to upgrade(), never here.
HttpResponse Gateway::serveNothing(const HttpRequest&, const Routed&) {
  return HttpResponse::json(404, {{"message", "No such route"}});
}

}  // namespace rivo::backend
