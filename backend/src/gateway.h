#pragma once
// Routes one request: CORS, the project key, then "rest/v1", "auth/v1" or "storage/v1".
#include <string>

#include "auth_service.h"
#include "gateway_config.h"
#include "http_types.h"
#include "mail_outbox.h"
#include "pg.h"
#include "realtime.h"
#include "rest_service.h"
#include "storage_service.h"

namespace rivo::backend {

class Gateway {
 public:
  explicit Gateway(GatewayConfig config);
  HttpResponse handle(const HttpRequest& request);
  const GatewayConfig& config() const { return config_; }
  RealtimeHub& realtime() { return realtime_; }
  // Whether a WebSocket upgrade to `path` with these query parameters may proceed.
  bool realtimeAllowed(const HttpRequest& request) const;
  // The largest body a request to `target` may carry: uploads get room for one object.
  std::size_t bodyLimit(std::string_view method, std::string_view target) const;
  std::size_t largestBodyLimit() const;

 private:
  HttpResponse route(const HttpRequest& request);
  bool originAllowed(const std::string& origin) const;

  GatewayConfig config_;
  PgPool pool_;
  MailOutbox outbox_;
  CatalogueCache catalogue_;
  RestService rest_;
  AuthService auth_;
  StorageService storage_;
  RealtimeHub realtime_;
};

}  // namespace rivo::backend
