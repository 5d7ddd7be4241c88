// libFuzzer target: the bytes of one request as the gateway reads them before any service runs.
// The head and body go through the server's own reader; what it accepts has its target split, its
// query parsed as the routes look up their keys, its Range header, bearer token and (for storage
// routes) object name checked, each cleanly accepted or refused, never crossing its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gateway_config.h"
#include "http_server.h"
#include "identity.h"
#include "range_header.h"
#include "rest_query.h"
#include "rivo/utf8.h"
#include "storage_names.h"

namespace {

constexpr std::size_t kBodyLimit = 4096;
constexpr std::string_view kObjectPrefix = "/storage/v1/object/";

const rivo::backend::GatewayConfig& config() {
  static const rivo::backend::GatewayConfig c = [] {
    rivo::backend::GatewayConfig g;
    g.publishableKey = "fuzz-publishable-key";
    g.jwtSecret = "fuzz-secret-0123456789abcdef0123456789abcdef";
    return g;
  }();
  return c;
}

bool isLower(std::string_view name) {
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rivo::backend;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto request = readRequestText(bytes, kBodyLimit);
  if (!request) return 0;
  if (request->body.size() > kBodyLimit) std::abort();
  if (request->path.find('?') != std::string::npos) std::abort();
  for (const auto& [name, value] : request->headers) {
    if (!isLower(name)) std::abort();
  }

  // What the query yields goes into SQL parameters: valid UTF-8 without NUL, or nothing at all.
  if (auto params = parseQueryString(request->query)) {
    for (const auto& [key, value] : params.value()) {
      for (const std::string* text : {&key, &value}) {
        if (!rivo::utf8::isValid(*text) || text->find('\0') != std::string::npos) std::abort();
      }
    }
  }

  ReadOptions options;
  if (parseRangeHeader(request->header("range"), options)) {
    if (options.rangeFrom && *options.rangeFrom < 0) std::abort();
    if (options.rangeTo && (!options.rangeFrom || *options.rangeTo < *options.rangeFrom))
      std::abort();
  }

  (void)hasValidApiKey(*request, config());
  auto identity = identify(*request, config(), 1700000000);
  if (identity && identity.value().signedIn() && identity.value().userId.empty()) std::abort();

  if (request->path.rfind(kObjectPrefix, 0) == 0) {
    const std::string target = decodePathEscapes(request->path.substr(kObjectPrefix.size()));
    const auto slash = target.find('/');
    if (slash != std::string::npos) {
      const std::string name = target.substr(slash + 1);
      if (!objectNameProblem(name)) (void)attachmentDisposition(name);
    }
  }
  return 0;
}
