#pragma once
// "storage/v1": upload without overwrite, removal of a list of paths, signed download addresses
// and the download through them. Metadata lives in the `storage` schema and is written under the
// caller's role, so the same path rule decides in SQL; the bytes live in ObjectFiles. Uploads are
// bounded by a budget per workspace and a rate per user, and capture uploads that no document
// registered are removed after a while (by a thread of its own).
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "caller_transaction.h"
#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "object_files.h"
#include "pool.h"
#include "rate_limiter.h"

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
  ~StorageService();
  StorageService(const StorageService&) = delete;
  StorageService& operator=(const StorageService&) = delete;

  // Removes the temporary files of uploads that an earlier run did not finish.
  Status removeLeftovers() const { return files_.removeLeftovers(); }
  // Starts and stops the removal of capture uploads that stayed unregistered too long.
  void startSweeping();
  void stopSweeping();

  // An upload of a user who has uploaded as much as they may within the hour is refused from its
  // head, before its bytes are read. On an I/O thread.
  std::optional<HttpResponse> refuseFromHead(const HttpRequest& head) const;

  // An endpoint of a signed-in caller; `rest` is the request path after its route's.
  using Endpoint = HttpResponse (StorageService::*)(const HttpRequest& request,
                                                    const Identity& identity,
                                                    const std::string& rest);
  // Runs `endpoint` once storage is configured and the caller is a signed-in user.
  HttpResponse serve(Endpoint endpoint, const HttpRequest& request, const Identity& identity,
                     const std::string& rest);

  // The endpoints (the gateway's route table names them): POST object/<bucket>/<name>, DELETE
  // object/<bucket> with "prefixes", POST object/sign/<bucket>/<name>; any other request to
  // object/ is not offered, and anything else below "storage/v1/" not found.
  HttpResponse upload(const HttpRequest& request, const Identity& identity,
                      const std::string& encodedTarget);
  HttpResponse remove(const HttpRequest& request, const Identity& identity,
                      const std::string& encodedBucket);
  HttpResponse sign(const HttpRequest& request, const Identity& identity,
                    const std::string& encodedTarget);
  HttpResponse notOffered(const HttpRequest& request, const Identity& identity,
                          const std::string& rest);
  HttpResponse notFound(const HttpRequest& request, const Identity& identity,
                        const std::string& rest);

  // GET of a signed address: the token is the only credential, so a browser can open it.
  HttpResponse serveSigned(const HttpRequest& request, const std::string& encodedTarget);

 private:
  const GatewayConfig& config_;
  PgPool& pool_;
  CallerTransactions& transactions_;
  // The user's upload of `bytes` within their rate, or its refusal; taken when it fits.
  std::optional<HttpResponse> takeUploadRate(const std::string& userId, std::int64_t bytes);
  void sweep();

  const Clock& clock_;
  ObjectFiles files_;
  mutable RateLimiter uploads_;  // per user: "bytes:<id>" and "count:<id>"
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool sweepStopping_ = false;  // under sweepMutex_
  std::thread sweeper_;
};

}  // namespace rivo::backend
