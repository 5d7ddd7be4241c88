#pragma once
// HTTPS downloads with libcurl: only https, redirects included; certificates always checked.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "rivo/result.h"

namespace rivo::plugins::updater {

struct HttpsRequest {
  std::string url;
  std::optional<std::string> caFile;  // trust this CA bundle instead of the system's
  std::size_t maxBytes = 0;           // a larger answer fails the request
  long totalTimeoutSeconds = 0;       // 0: only the stall limit applies
  // Called once before the first chunk, with the announced length if any.
  std::function<void(std::optional<std::uint64_t>)> onStart;
  std::function<void(std::size_t)> onChunk;
  // When set, each chunk goes here instead of into the returned body (which stays empty); false
  // ends the transfer with the sink's error.
  std::function<Status(std::string_view)> sink;
};

// The body of a 200 answer (empty when the request has a sink).
Result<std::string> httpsGet(const HttpsRequest& request);

}  // namespace rivo::plugins::updater
