#pragma once
// Scripted answers of the analysis service, for tests of the page's paths that a working service
// never takes (unavailable, refusals, replies that are not JSON, no entries, slowness). Only an
// instance started with `capture_script: true` accepts a script. Rules are tried in order; the
// first that matches answers, after the caller's token has been checked:
//   {"on": "ping"}                       the availability ping
//   {"on": "text", "contains": "…"}      an analysis whose text contains it (any letter case;
//                                        "" matches every analysis)
//   {"on": "file", "contains": "…"}      an analysis with a file whose name contains it
//   {"on": "audio"}                      an analysis with a voice note
// answered with "status" (default 200) and either "json" (any value) or "body" (raw text, with
// "content_type", default text/plain), after "delay_ms" (0 to 600000).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture_request.h"
#include "http_types.h"
#include "rivo/result.h"

namespace rivo::backend {

struct CaptureScriptRule {
  enum class On { Ping, Text, File, Audio } on = On::Text;
  std::string contains;  // lower case
  HttpResponse answer;
  std::chrono::milliseconds delay{0};
};

// The rules of {"rules": [...]}, or why they are not acceptable.
Result<std::vector<CaptureScriptRule>> parseCaptureScript(const nlohmann::json& body);

// The first rule that answers this request.
const CaptureScriptRule* matchCaptureScript(const std::vector<CaptureScriptRule>& rules,
                                            const CaptureRequest& request);

// The rules of one instance; replaced as a whole, read by many workers.
class CaptureScript {
 public:
  void replace(std::vector<CaptureScriptRule> rules);
  std::optional<CaptureScriptRule> match(const CaptureRequest& request) const;
  // Waits out a rule's delay; returns early (false) when the service stops.
  bool wait(std::chrono::milliseconds delay);
  void stop();

 private:
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::vector<CaptureScriptRule> rules_;
};

}  // namespace rivo::backend
