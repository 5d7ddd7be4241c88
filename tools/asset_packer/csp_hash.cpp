/*
 * One function formats a digest as a quoted CSP source, the other finds the page's script and
 * turns its address into a table key.
 */
#include "csp_hash.h"

#include <sodium.h>

#include <regex>

namespace rivo::tools {

std::string cspSha256(std::span<const std::uint8_t> bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

std::optional<std::string> entryScriptKey(std::string_view indexHtml) {
  static const std::regex scriptSrc(R"(<script\b[^>]*\bsrc\s*=\s*["']([^"']+)["'])",
                                    std::regex::icase);
  std::match_results<std::string_view::const_iterator> match;
  // Only the first script tag with a src counts.
  if (!std::regex_search(indexHtml.begin(), indexHtml.end(), match, scriptSrc)) {
    return std::nullopt;
  }
  std::string src = match[1].str();
  // A script on another host has no key in the table.
  if (src.find("://") != std::string::npos || src.starts_with("//")) return std::nullopt;
  // Only the dot goes: "./a.js" becomes "/a.js", and "a.js" gets its slash below.
  if (src.starts_with("./")) src.erase(0, 1);
  if (!src.starts_with("/")) src.insert(0, "/");
  return src;
}

}  // namespace rivo::tools
