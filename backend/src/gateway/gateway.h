#pragma once
// Routes one request: CORS, then the first route of one table that matches its method and path
// (routes.cpp), which says what the head must carry (project key, token), its worker lane, body
// limit and priority, and which service handles it. All of that is decided once, from the head,
// before the body; the match and the caller travel with the request to its handling.
#include <optional>
#include <string>
#include <vector>

#include "auth_service.h"
#include "caller_transaction.h"
#include "capture_service.h"
#include "catalogue_cache.h"
#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_server.h"
#include "http_types.h"
#include "identity.h"
#include "mail_outbox.h"
#include "member_directory.h"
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
  HttpResponse laneFull(const HttpRequest& request, std::size_t lane,
                        FairLane::Posted why) override;
  void upgrade(Upgrade upgrade) override;
  void stopping() override;
  // The server's own refusals carry the CORS headers of every answer.
  void refusing(const HttpRequest& head, HttpResponse& response) override;

  const GatewayConfig& config() const { return config_; }
  ServerOptions serverOptions() const;
  RealtimeHub& realtime() { return realtime_; }

  struct Route;
  // The route and the caller that admit() found, carried to handle() as the request's `admitted`.
  struct Routed {
    const Route* route = nullptr;
    std::optional<Identity> caller;  // the routes whose rule identifies the caller
  };

 private:
  static const std::vector<Route>& routes();
  const Route& match(const HttpRequest& head) const;
  Admission preflight(const HttpRequest& head) const;
  // The route's own rules of the head, in order: key, caller, its check.
  Admission admitTo(const Route& route, const HttpRequest& head);

  // Checks of the head a route may have besides key and caller: an answer refuses the request.
  std::optional<HttpResponse> answerHealth(const HttpRequest& head) const;
  std::optional<HttpResponse> checkCapture(const HttpRequest& head) const;
  std::optional<HttpResponse> checkUpload(const HttpRequest& head) const;
  std::optional<HttpResponse> answerNoRoute(const HttpRequest& head) const;

  // The handlers of the routes. An account or storage route names its service's endpoint, which
  // reads the request path after the route's own (routes.cpp).
  template <AuthService::Endpoint endpoint>
  HttpResponse serveAuth(const HttpRequest& request, const Routed& routed);
  template <StorageService::Endpoint endpoint>
  HttpResponse serveStorage(const HttpRequest& request, const Routed& routed);
  HttpResponse serveCapture(const HttpRequest& request, const Routed& routed);
  HttpResponse serveCaptureScript(const HttpRequest& request, const Routed& routed);
  HttpResponse serveSigned(const HttpRequest& request, const Routed& routed);
  HttpResponse serveRest(const HttpRequest& request, const Routed& routed);
  HttpResponse moveClock(const HttpRequest& request, const Routed& routed);
  HttpResponse serveNothing(const HttpRequest& request, const Routed& routed);

  // Whether a WebSocket upgrade with this origin and key may proceed.
  bool realtimeAllowed(const HttpRequest& request) const;
  bool originAllowed(const std::string& origin) const;
  void addCors(const HttpRequest& request, HttpResponse& response) const;

  GatewayConfig config_;
  Clock clock_;
  PgPool pool_;
  MailOutbox outbox_;
  CatalogueCache catalogue_;
  CallerTransactions transactions_;
  MemberDirectory members_;
  std::optional<SecretBox> secrets_;
  RestService rest_;
  AuthService auth_;
  StorageService storage_;
  RealtimeHub realtime_;
  CaptureService capture_;
};

}  // namespace rivo::backend
