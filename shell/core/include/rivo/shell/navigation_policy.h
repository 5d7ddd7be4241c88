#pragma once
// Where the web view may go. The page lives at rivo://localhost; the main frame never leaves it,
// and no page opens a second window. Links the user should see elsewhere go to the system's
// handler.
#include <string_view>

namespace rivo::shell {

inline constexpr std::string_view kAppOrigin = "rivo://localhost";

// True for rivo://localhost itself and any path, query or fragment below it.
bool isAppOriginUri(std::string_view uri);

enum class NavigationDecision {
  Allow,          // stays in the web view
  Refuse,         // dropped
  OpenExternally  // dropped in the web view, handed to the system's URL handler
};

// A main-frame navigation (or a request for a new window when `newWindow` is set).
NavigationDecision decideNavigation(std::string_view uri, bool newWindow);

// What a page asks the web view for: audio capture alone, or anything else (camera, screen,
// location, notifications, device lists, …).
enum class PermissionKind { Microphone, Other };

// Only the app's own page may record from the microphone, and only while the host allows it;
// every other request and every other origin is refused.
bool grantsPermission(PermissionKind kind, std::string_view pageUri, bool microphoneAllowed);

}  // namespace rivo::shell
