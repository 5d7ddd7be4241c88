#include "rivo/shell/navigation_policy.h"

#include <gtest/gtest.h>

namespace rivo::shell {
namespace {

struct Case {
  const char* uri;
  bool newWindow;
  NavigationDecision expected;
};

TEST(NavigationPolicy, DecidesByTargetAndKind) {
  using enum NavigationDecision;
  const Case cases[] = {
      {"rivo://localhost/index.html", false, Allow},
      {"rivo://localhost", false, Allow},
      {"rivo://localhost/", false, Allow},
      {"rivo://localhost?x=1", false, Allow},
      {"rivo://localhost#top", false, Allow},
      {"rivo://localhost/crm/lead/7", false, Allow},
      // Other origins that merely start like ours.
      {"rivo://localhost.evil.example/", false, Refuse},
      {"rivo://localhost:8080/", false, Refuse},
      {"rivo://other/index.html", false, Refuse},
      {"file:///etc/passwd", false, Refuse},
      {"about:blank", false, Refuse},
      {"javascript:alert(1)", false, Refuse},
      {"data:text/html,hi", false, Refuse},
      {"", false, Refuse},
      // Outside targets the user may want to see go to the system's handler.
      {"https://example.com/", false, OpenExternally},
      {"http://example.com/", false, OpenExternally},
      {"HTTPS://EXAMPLE.COM/", false, OpenExternally},
      {"mailto:info@example.com", false, OpenExternally},
      {"tel:+49301234567", false, OpenExternally},
      // A new window is never opened, not even for our own origin.
      {"rivo://localhost/index.html", true, Refuse},
      {"https://example.com/", true, OpenExternally},
      {"file:///tmp/x", true, Refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decideNavigation(c.uri, c.newWindow), c.expected)
        << c.uri << " newWindow=" << c.newWindow;
  }
}

TEST(NavigationPolicy, AppOriginIsExact) {
  EXPECT_TRUE(isAppOriginUri("rivo://localhost/static/js/entry.js"));
  EXPECT_FALSE(isAppOriginUri("rivo://localhostx/"));
  EXPECT_FALSE(isAppOriginUri("xrivo://localhost/"));
  EXPECT_FALSE(isAppOriginUri("rivo://user@localhost/"));
}

TEST(NavigationPolicy, GrantsOnlyTheMicrophoneToTheAppsOwnPage) {
  struct PermissionCase {
    PermissionKind kind;
    const char* pageUri;
    bool microphoneAllowed;
    bool granted;
  };
  using enum PermissionKind;
  const PermissionCase cases[] = {
      {Microphone, "rivo://localhost/index.html", true, true},
      {Microphone, "rivo://localhost/mehr/eingang?x=1", true, true},
      // The host's switch turns it off.
      {Microphone, "rivo://localhost/index.html", false, false},
      // Other origins, also ones that merely start like ours.
      {Microphone, "rivo://localhost.evil.example/", true, false},
      {Microphone, "rivo://localhost:8080/", true, false},
      {Microphone, "https://example.com/", true, false},
      {Microphone, "about:blank", true, false},
      {Microphone, "", true, false},
      // Camera, screen, location, notifications and the like never.
      {Other, "rivo://localhost/index.html", true, false},
      {Other, "https://example.com/", true, false},
  };
  for (const PermissionCase& c : cases) {
    EXPECT_EQ(grantsPermission(c.kind, c.pageUri, c.microphoneAllowed), c.granted)
        << c.pageUri << " microphone allowed: " << c.microphoneAllowed;
  }
}

}  // namespace
}  // namespace rivo::shell
