#pragma once
// "/api/public/capture-process": the stand-in of the AI analysis service that quick capture asks.
// It takes only the signed-in user's access token (no project key): the gateway's route verifies it
// once, from the head (signature and expiry; the session is checked by the lookup's transaction),
// and hands the caller over. The request is then checked in this order: shape (BAD_REQUEST), active
// membership of the workspace (FORBIDDEN), some input (EMPTY_INPUT), every file in the caller's own
// folder of that workspace (FORBIDDEN), every file stored in "capture-uploads" (FILE_NOT_FOUND),
// their total size (FILES_TOO_LARGE), the caller's analyses per minute (AI_RATE_LIMITED) and the
// organization's credits (AI_CREDITS_EXHAUSTED). What passes is answered by the German rules of
// capture_analysis.h.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "caller_transaction.h"
#include "capture_request.h"
#include "capture_script.h"
#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "object_files.h"
#include "rate_limiter.h"

namespace rivo::backend {

// The largest total of the files of one analysis: 40 MiB.
inline constexpr std::int64_t kCaptureMaxTotalBytes = 40LL * 1024 * 1024;

// Analyses each organization may still run while this gateway runs; no budget means no limit.
class CreditLedger {
 public:
  bool take(const std::string& organization, std::optional<std::int64_t> budget);
  void giveBack(const std::string& organization);

 private:
  std::mutex mutex_;
  std::map<std::string, std::int64_t> used_;
};

class CaptureService {
 public:
  CaptureService(const GatewayConfig& config, CallerTransactions& transactions)
      : config_(config), transactions_(transactions), files_(config.storageDir) {}

  // A refusal decided from the head alone (the method), before the body is read.
  std::optional<HttpResponse> refuseFromHead(const HttpRequest& head) const;
  // The refusal of a caller the route does not take: a bad or expired token (`tokenError`), or
  // none at all (null), as the analysis service words it.
  static HttpResponse refuseCaller(const ApiError* tokenError);
  // `identity` is the signed-in caller the route found.
  HttpResponse handle(const HttpRequest& request, const Identity& identity);
  // POST /admin/v1/capture-script {"rules": [...]} of an instance started with capture_script.
  HttpResponse replaceScript(const HttpRequest& request);
  void stopping() { script_.stop(); }

 private:
  struct FileRow {
    bool ownFolder = false;
    std::optional<std::string> objectId;
    std::int64_t sizeBytes = 0;
    std::string mimeType;
  };
  struct Lookup {
    bool member = false;
    std::string organizationId;
    std::vector<FileRow> files;
  };
  // Membership, organization and the stored files, in one transaction under the caller's role;
  // a refusal when the session has ended or the database is unavailable.
  Result<Lookup, CaptureRefusal> lookUp(const Identity& identity, const CaptureRequest& request);
  std::optional<CaptureRefusal> check(const Identity& identity, const CaptureRequest& request,
                                      const Lookup& lookup);
  HttpResponse analyse(const CaptureRequest& request, const Lookup& lookup) const;
  std::optional<HttpResponse> scripted(const CaptureRequest& request);

  const GatewayConfig& config_;
  CallerTransactions& transactions_;
  ObjectFiles files_;
  RateLimiter limiter_;
  CreditLedger credits_;
  CaptureScript script_;
};

}  // namespace rivo::backend
