/*
 * Decides by the URI text alone what the web view may load and which page may use the microphone.
 * Both decisions rest on isAppOriginUri(); for other targets a short list of schemes separates
 * what goes to the system's handler from what is dropped.
 */
#include "rivo/shell/navigation_policy.h"

#include <array>
#include <string>

#include "rivo/ascii.h"
#include "rivo/names.h"

namespace rivo::shell {
namespace {

// The URI's scheme in lower case, or "" when it has none.
std::string lowerScheme(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || !isUriScheme(uri.substr(0, colon))) return {};
  return ascii::toLower(uri.substr(0, colon));
}

}  // namespace

bool isAppOriginUri(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  // "rivo://localhost.evil" or "rivo://localhost:8080" name another origin.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

NavigationDecision decideNavigation(std::string_view uri, bool newWindow) {
  // With newWindow set, even the app's own address falls through, and since "rivo" is not in the
  // list it is refused.
  if (!newWindow && isAppOriginUri(uri)) return NavigationDecision::Allow;
  static constexpr std::array<std::string_view, 4> kExternal = {"http", "https", "mailto", "tel"};
  const std::string scheme = lowerScheme(uri);
  for (const std::string_view external : kExternal) {
    if (scheme == external) return NavigationDecision::OpenExternally;
  }
  return NavigationDecision::Refuse;
}

bool grantsPermission(PermissionKind kind, std::string_view pageUri, bool microphoneAllowed) {
  return kind == PermissionKind::Microphone && microphoneAllowed && isAppOriginUri(pageUri);
}

}  // namespace rivo::shell
