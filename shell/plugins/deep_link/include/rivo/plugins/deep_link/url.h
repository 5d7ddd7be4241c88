#pragma once
// Parsing of absolute URLs and their serialisation as the WHATWG URL Standard defines them (no base
// URL, UTF-8 only). Domain names with non-ASCII characters in special URLs are refused, as this
// parser carries no IDNA tables; everything else follows the standard's basic URL parser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::plugins::deep_link {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised host; empty for "scheme://" without one
  std::optional<std::uint16_t> port;
  bool hasOpaquePath = false;
  std::string opaquePath;         // when hasOpaquePath
  std::vector<std::string> path;  // segments otherwise
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool isSpecial() const;
  // The href: the URL's text form.
  std::string serialize() const;
};

Result<Url> parseUrl(std::string_view input);

}  // namespace rivo::plugins::deep_link
