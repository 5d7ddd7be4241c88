#pragma once
// "rest/v1": reads of tables and views, and calls of database functions, each in one transaction
// under the caller's role with the token's claims set.
#include <memory>
#include <string>

#include "api_error.h"
#include "caller_transaction.h"
#include "catalogue.h"
#include "catalogue_cache.h"
#include "database_error.h"
#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "mail_outbox.h"
#include "secret_box.h"
#include "sql_builder.h"

namespace rivo::backend {

// What one read may build in the database (see GatewayConfig).
struct RestLimits {
  ReadLimits read;
};

class RestService {
 public:
  RestService(CallerTransactions& transactions, CatalogueCache& catalogue, MailOutbox& outbox,
              const SecretBox* secrets = nullptr, RestLimits limits = {})
      : transactions_(transactions),
        catalogue_(catalogue),
        outbox_(outbox),
        secrets_(secrets),
        limits_(limits) {}

  // `name` is the path part after "rest/v1/".
  HttpResponse handle(const HttpRequest& request, const Identity& identity,
                      const std::string& name);

 private:
  HttpResponse read(const HttpRequest& request, const Identity& identity,
                    const std::string& relation);
  // POST (insert) and PATCH (update) of table rows; grants and row-level security decide.
  HttpResponse write(const HttpRequest& request, const Identity& identity,
                     const std::string& relation);
  HttpResponse call(const HttpRequest& request, const Identity& identity,
                    const std::string& function);

  CallerTransactions& transactions_;
  CatalogueCache& catalogue_;
  MailOutbox& outbox_;
  const SecretBox* secrets_;
  RestLimits limits_;
};

}  // namespace rivo::backend
