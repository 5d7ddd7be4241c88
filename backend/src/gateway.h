#pragma once
// Routes one request: CORS, the project key, then "rest/v1" or "auth/v1".
#include <string>

#include "auth_service.h"
#include "gateway_config.h"
#include "http_types.h"
#include "pg.h"
#include "realtime.h"
#include "rest_service.h"

namespace rivo::backend {

class Gateway {
 public:
  explicit Gateway(GatewayConfig config);
  HttpResponse handle(const HttpRequest& request);
  const GatewayConfig& config() const { return config_; }
  RealtimeHub& realtime() { return realtime_; }
  // Whether a WebSocket upgrade to `path` with these query parameters may proceed.
  bool realtimeAllowed(const HttpRequest& request) const;

 private:
  HttpResponse route(const HttpRequest& request);
  bool originAllowed(const std::string& origin) const;

  GatewayConfig config_;
  PgPool pool_;
  CatalogueCache catalogue_;
  RestService rest_;
  AuthService auth_;
  RealtimeHub realtime_;
};

}  // namespace rivo::backend
