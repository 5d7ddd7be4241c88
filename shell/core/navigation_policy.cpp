#include "rivo/shell/navigation_policy.h"

#include <array>
#include <cctype>
#include <string>

namespace rivo::shell {
namespace {

std::string lowerScheme(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme;
  for (const char c : uri.substr(0, colon)) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  return scheme;
}

}  // namespace

bool isAppOriginUri(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  // "rivo://localhost.evil" or "rivo://localhost:8080" name another origin.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

NavigationDecision decideNavigation(std::string_view uri, bool newWindow) {
  if (!newWindow && isAppOriginUri(uri)) return NavigationDecision::Allow;
  static constexpr std::array<std::string_view, 4> kExternal = {"http", "https", "mailto", "tel"};
  const std::string scheme = lowerScheme(uri);
  for (const std::string_view external : kExternal) {
    if (scheme == external) return NavigationDecision::OpenExternally;
  }
  return NavigationDecision::Refuse;
}

}  // namespace rivo::shell
