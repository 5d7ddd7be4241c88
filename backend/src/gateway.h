#pragma once
// Routes one request: CORS, the project key, then "rest/v1" or "auth/v1".
#include <string>

#include "auth_service.h"
#include "gateway_config.h"
#include "http_types.h"
#include "pg.h"
#include "rest_service.h"

namespace rivo::backend {

class Gateway {
 public:
  explicit Gateway(GatewayConfig config);
  HttpResponse handle(const HttpRequest& request);
  const GatewayConfig& config() const { return config_; }

 private:
  HttpResponse route(const HttpRequest& request);
  bool originAllowed(const std::string& origin) const;

  GatewayConfig config_;
  PgPool pool_;
  CatalogueCache catalogue_;
  RestService rest_;
  AuthService auth_;
};

}  // namespace rivo::backend
