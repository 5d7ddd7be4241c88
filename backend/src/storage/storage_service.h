#pragma once
// "storage/v1": upload without overwrite, removal of a list of paths, signed download addresses
// and the download through them. Metadata lives in the `storage` schema and is written under the
// caller's role, so the same path rule decides in SQL; the bytes live in ObjectFiles.
#include <string>
#include <string_view>

#include "caller_transaction.h"
#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "object_files.h"
#include "pool.h"

namespace rivo::backend {

class StorageService {
 public:
  StorageService(const GatewayConfig& config, PgPool& pool, CallerTransactions& transactions,
                 const Clock& clock)
      : config_(config),
        pool_(pool),
        transactions_(transactions),
        clock_(clock),
        files_(config.storageDir) {}

  // Removes the temporary files of uploads that an earlier run did not finish.
  Status removeLeftovers() const { return files_.removeLeftovers(); }

  // `path` is the request path after "/storage/v1/"; the caller has a valid project key.
  HttpResponse handle(const HttpRequest& request, const Identity& identity,
                      const std::string& path);
  // GET of a signed address: the token is the only credential, so a browser can open it.
  HttpResponse serveSigned(const HttpRequest& request, const std::string& encodedTarget);

 private:
  HttpResponse upload(const HttpRequest& request, const Identity& identity,
                      const std::string& encodedTarget);
  HttpResponse remove(const HttpRequest& request, const Identity& identity,
                      const std::string& encodedBucket);
  HttpResponse sign(const HttpRequest& request, const Identity& identity,
                    const std::string& encodedTarget);

  const GatewayConfig& config_;
  PgPool& pool_;
  CallerTransactions& transactions_;
  const Clock& clock_;
  ObjectFiles files_;
};

}  // namespace rivo::backend
