#pragma once
// Routes one request: CORS, the project key, then "rest/v1", "auth/v1" or "storage/v1"; the
// analysis service's path without the key (it takes the user's token only). What can be decided
// from the head (key, route, token, body size, preflight) is decided before the body.
#include <optional>
#include <string>

#include "auth_service.h"
#include "caller_transaction.h"
#include "capture_service.h"
#include "catalogue_cache.h"
#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_server.h"
#include "http_types.h"
#include "mail_outbox.h"
#include "pool.h"
#include "realtime_hub.h"
#include "rest_service.h"
#include "secret_box.h"
#include "storage_service.h"

namespace rivo::backend {

// Workers of the HTTP server: requests, and password checks apart so that sign-ins cannot starve
// reads.
// The analysis service has workers of its own: its answers may be slow (a scripted delay).
enum Lane : std::size_t { kRequestLane = 0, kPasswordLane = 1, kCaptureLane = 2 };

class Gateway : public HttpHandler {
 public:
  explicit Gateway(GatewayConfig config);
  // Starts the change-feed listener and removes what an earlier run left behind.
  void start();
  void stop();

  Admission admit(const HttpRequest& head) override;
  HttpResponse handle(const HttpRequest& request) override;
  HttpResponse laneFull(const HttpRequest& request, std::size_t lane) override;
  void upgrade(Upgrade upgrade) override;
  void stopping() override;

  const GatewayConfig& config() const { return config_; }
  ServerOptions serverOptions() const;
  RealtimeHub& realtime() { return realtime_; }
  // Whether a WebSocket upgrade to `path` with these query parameters may proceed.
  bool realtimeAllowed(const HttpRequest& request) const;
  // The largest body a request to `target` may carry: uploads get room for one object.
  std::size_t bodyLimit(std::string_view method, std::string_view target) const;
  std::size_t largestBodyLimit() const;

 private:
  HttpResponse route(const HttpRequest& request);
  HttpResponse moveClock(const HttpRequest& request);
  bool originAllowed(const std::string& origin) const;
  void addCors(const HttpRequest& request, HttpResponse& response) const;

  GatewayConfig config_;
  Clock clock_;
  PgPool pool_;
  MailOutbox outbox_;
  CatalogueCache catalogue_;
  CallerTransactions transactions_;
  std::optional<SecretBox> secrets_;
  RestService rest_;
  AuthService auth_;
  StorageService storage_;
  RealtimeHub realtime_;
  CaptureService capture_;
};

}  // namespace rivo::backend
