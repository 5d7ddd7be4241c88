/*
 * Splits a raw query string into decoded name and value pairs, in order and with duplicates kept.
 * parseQueryString() is strict: one bad escape, invalid UTF-8 or NUL fails the whole query.
 * queryValue() parses everything again on each call to look up one name.
 */
#include "query_string.h"

#include "rivo/percent_decoding.h"
#include "rivo/utf8.h"

namespace rivo::backend {

Result<std::string> percentDecode(const std::string& text, bool plusIsSpace) {
  auto out = rivo::percentDecodeStrict(text, plusIsSpace ? PlusSign::Space : PlusSign::Keep);
  if (!out) return Error{"malformed escape in query string"};
  return std::move(*out);
}

Result<std::vector<QueryParam>> parseQueryString(const std::string& query) {
  std::vector<QueryParam> params;
  std::size_t start = 0;
  // For "a=1" the only round sets start to 4, past the size of 3, which ends the loop; an empty
  // query makes one round and adds nothing.
  while (start <= query.size()) {
    auto amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string part = query.substr(start, amp - start);
    if (!part.empty()) {
      const auto eq = part.find('=');
      // Decoding comes after the split, so %26 and %3D stay part of the text. Only the first "="
      // separates: a=b=c gives "b=c", and a bare name gets an empty value.
      auto key = percentDecode(part.substr(0, eq), true);
      auto value = percentDecode(eq == std::string::npos ? "" : part.substr(eq + 1), true);
      if (!key || !value) return Error{"malformed escape in query string"};
      // PostgreSQL texts hold neither, and a NUL would cut a bound value short.
      if (!utf8::isValid(key.value()) || !utf8::isValid(value.value()))
        return Error{"the query string is not valid UTF-8"};
      if (key.value().find('\0') != std::string::npos ||
          value.value().find('\0') != std::string::npos)
        return Error{"the query string contains a NUL character"};
      params.emplace_back(std::move(key.value()), std::move(value.value()));
    }
    start = amp + 1;
  }
  return params;
}

std::optional<std::string> queryValue(const std::string& query, const std::string& key) {
  auto params = parseQueryString(query);
  // A malformed query looks the same to the caller as an absent name, even if the fault is in
  // another parameter.
  if (!params) return std::nullopt;
  for (const auto& [k, v] : params.value()) {
    // The first of several equal names wins.
    if (k == key) return v;
  }
  return std::nullopt;
}

}  // namespace rivo::backend
