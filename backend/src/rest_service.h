#pragma once
// "rest/v1": reads of tables and views, and calls of database functions, each in one transaction
// under the caller's role with the token's claims set.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "api_error.h"
#include "catalogue.h"
#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "mail_outbox.h"
#include "pg.h"
#include "secret_box.h"
#include "sql_builder.h"

namespace rivo::backend {

// Maps a database error to the gateway's answer (HTTP status and error body).
ApiError fromPgError(const PgError& e, bool signedIn);

class CatalogueCache {
 public:
  explicit CatalogueCache(PgPool& pool) : pool_(pool) {}
  std::shared_ptr<const Catalogue> get();
  // Re-reads the catalogue, at most once a second; returns the current one.
  std::shared_ptr<const Catalogue> refresh();

 private:
  PgPool& pool_;
  std::mutex mutex_;
  std::shared_ptr<const Catalogue> current_;
  std::chrono::steady_clock::time_point lastLoad_{};
};

// What one request may cost the database (see GatewayConfig).
struct RestLimits {
  ReadLimits read;
  std::int64_t readTimeoutMs = 5000;
  std::int64_t statementTimeoutMs = 30000;
};

class RestService {
 public:
  RestService(PgPool& pool, CatalogueCache& catalogue, MailOutbox& outbox,
              const SecretBox* secrets = nullptr, RestLimits limits = {})
      : pool_(pool), catalogue_(catalogue), outbox_(outbox), secrets_(secrets), limits_(limits) {}

  // `name` is the path part after "rest/v1/".
  HttpResponse handle(const HttpRequest& request, const Identity& identity,
                      const std::string& name);

  // The role and claims, then the statements: one transaction in one round trip.
  PgOutcome<std::vector<PgResult>> runAs(const Identity& identity, bool readOnly,
                                         const std::vector<Statement>& statements);
  std::shared_ptr<const Catalogue> catalogue() { return catalogue_.get(); }

 private:
  HttpResponse read(const HttpRequest& request, const Identity& identity,
                    const std::string& relation);
  // POST (insert) and PATCH (update) of table rows; grants and row-level security decide.
  HttpResponse write(const HttpRequest& request, const Identity& identity,
                     const std::string& relation);
  HttpResponse call(const HttpRequest& request, const Identity& identity,
                    const std::string& function);

  PgPool& pool_;
  CatalogueCache& catalogue_;
  MailOutbox& outbox_;
  const SecretBox* secrets_;
  RestLimits limits_;
};

}  // namespace rivo::backend
