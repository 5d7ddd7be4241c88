/*
 * Turns a request into a response: handle() answers preflights itself, passes other requests to
 * route(), and adds the CORS headers to what comes back. route() tests paths in order with the key
 * check in between, so the position of a branch decides whether it needs the key. The services
 * work on one connection pool and configuration held by the gateway. WebSocket upgrades are judged
 * separately, by realtimeAllowed().
 */
#include "gateway.h"

#include <algorithm>
#include <iostream>

#include "crypto.h"
#include "identity.h"
#include "rest_query.h"

namespace rivo::backend {
namespace {

// Headers the page's client library sends; a preflight may ask for any of them.
constexpr const char* kAllowedHeaders =
    "authorization, apikey, content-type, accept, accept-profile, content-profile, prefer, range, "
    "range-unit, "
    "x-client-info, x-supabase-api-version, x-retry-count, x-upsert, cache-control";
constexpr const char* kAllowedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kExposedHeaders = "Content-Range, Content-Location, X-Supabase-Api-Version";

// Searching backwards from position 0 can match only at the start, so the rest of a long string is
// not scanned.
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

}  // namespace

// Members are built in the order the class declares them, so the configuration, pool, outbox and
// catalogue must stay declared ahead of the services that receive them.
Gateway::Gateway(GatewayConfig config)
    : config_(std::move(config)),
      pool_(config_.database, config_.poolSize),
      outbox_(config_.outboxPath),
      catalogue_(pool_),
      rest_(config_, pool_, catalogue_, outbox_),
      auth_(config_, pool_, outbox_),
      storage_(config_, pool_, rest_),
      realtime_(config_, rest_) {}

// The whole string must match, scheme and port included; an empty list allows no origin.
bool Gateway::originAllowed(const std::string& origin) const {
  return std::find(config_.allowedOrigins.begin(), config_.allowedOrigins.end(), origin) !=
         config_.allowedOrigins.end();
}

bool Gateway::realtimeAllowed(const HttpRequest& request) const {
  if (request.path != "/realtime/v1/websocket") return false;
  const std::string origin = request.header("origin");
  if (!origin.empty() && !originAllowed(origin)) return false;
  auto params = parseQueryString(request.query);
  if (!params) return false;
  for (const auto& [k, v] : params.value()) {
    // The first apikey parameter decides; a repeated one after it is not read.
    if (k == "apikey") return equalSecrets(v, config_.publishableKey);
  }
  return false;
}

// Room for the multipart framing around the object's bytes.
constexpr std::size_t kUploadFramingBytes = 64 * 1024;

std::size_t Gateway::bodyLimit(std::string_view method, std::string_view target) const {
  return isUploadRoute(method, target) ? largestBodyLimit() : config_.maxBodyBytes;
}

std::size_t Gateway::largestBodyLimit() const {
  // An object limit of 1,048,576 bytes gives 1,114,112 with the framing, unless maxBodyBytes is
  // larger still.
  return std::max(config_.maxBodyBytes, config_.maxObjectBytes + kUploadFramingBytes);
}

HttpResponse Gateway::handle(const HttpRequest& request) {
  const std::string origin = request.header("origin");
  // A request from an unlisted origin is still routed; its response only lacks the header a
  // browser needs before it shows the answer to the page.
  const bool allowed = !origin.empty() && originAllowed(origin);
  if (request.method == "OPTIONS") {
    if (!allowed) return HttpResponse::json(403, {{"message", "Origin not allowed"}});
    return HttpResponse{204,
                        {{"Access-Control-Allow-Origin", origin},
                         {"Access-Control-Allow-Methods", kAllowedMethods},
                         {"Access-Control-Allow-Headers", kAllowedHeaders},
                         {"Access-Control-Max-Age", "600"},
                         {"Vary", "Origin"}},
                        ""};
  }
  HttpResponse response;
  // Caught before the CORS headers are added, so that an allowed page can read the 500 too. The
  // exception's text goes to the log only.
  try {
    response = route(request);
  } catch (const std::exception& e) {
    std::cerr << "gateway: " << request.method << " " << request.path << " failed: " << e.what()
              << "\n";
    response = HttpResponse::json(500, {{"message", "Internal error"}});
  }
  if (allowed) {
    response.headers.push_back({"Access-Control-Allow-Origin", origin});
    response.headers.push_back({"Access-Control-Expose-Headers", kExposedHeaders});
    response.headers.push_back({"Vary", "Origin"});
  }
  return response;
}

HttpResponse Gateway::route(const HttpRequest& request) {
  const std::string& path = request.path;
  if (path == "/health") return HttpResponse::json(200, {{"status", "ok"}});
  // The mail link is opened by a browser or the mail client, without the key.
  if (path == "/auth/v1/verify") return auth_.handle(request, "verify");
  // Signed download addresses are opened by the system browser, without the key.
  const std::string signedPrefix = "/storage/v1/object/sign/";
  if ((request.method == "GET" || request.method == "HEAD") && startsWith(path, signedPrefix))
    return storage_.serveSigned(request, path.substr(signedPrefix.size()));
  // Every branch below this check needs the key; a new keyless route must go above it.
  if (!hasValidApiKey(request, config_)) {
    return HttpResponse::json(
        401, {{"message", "Invalid API key"}, {"hint", "Double check your project API key."}});
  }
  // 9 is the length of the prefix, as it is for "/rest/v1/"; the service sees only what follows.
  if (startsWith(path, "/auth/v1/")) return auth_.handle(request, path.substr(9));
  if (startsWith(path, "/rest/v1/")) {
    auto identity = identify(request, config_, unixNow());
    if (!identity) return HttpResponse::json(identity.error().status, identity.error().toJson());
    return rest_.handle(request, identity.value(), path.substr(9));
  }
  if (startsWith(path, "/storage/v1/")) {
    auto identity = identify(request, config_, unixNow());
    if (!identity) return HttpResponse::json(identity.error().status, identity.error().toJson());
    return storage_.handle(request, identity.value(), path.substr(12));
  }
  return HttpResponse::json(404, {{"message", "No such route"}});
}

}  // namespace rivo::backend
