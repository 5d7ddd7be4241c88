/*
 * Checks the order and content of the scripts for the page, and which keys are refused before they
 * reach script text.
 */
#include <gtest/gtest.h>

#include "rivo/shell/ipc_scripts.h"

namespace rivo::shell::ipc {

TEST(BridgeScripts, ComeInInjectionOrderWithTheKeyWrittenIn) {
  const auto scripts = bridgeScripts("abc123");
  ASSERT_TRUE(scripts);
  const auto& s = scripts.value();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_NE(s[0].find("\"isDesktopShell\""), std::string::npos);
  EXPECT_NE(s[1].find("transformCallback"), std::string::npos);
  // The quotes are part of the search, so the key must fill the whole literal.
  EXPECT_NE(s[2].find("const INVOKE_KEY = \"abc123\";"), std::string::npos);
  EXPECT_NE(s[3].find("metadata"), std::string::npos);
  EXPECT_NE(s[4].find("__SHELL_EVENT_INTERNALS__"), std::string::npos);
  for (const auto& script : s)
    EXPECT_EQ(script.find("__SHELL_INVOKE_KEY_VALUE__"), std::string::npos);
}

TEST(BridgeScripts, RefuseKeysThatCouldLeaveTheStringLiteral) {
  // A quote would end the literal, a backslash would start an escape, and a line break cannot
  // stand inside it.
  for (const char* key : {"", "a\"b", "a\\b", "a b", "k\n"})
    EXPECT_FALSE(bridgeScripts(key)) << key;
}

TEST(OpenerScript, SendsLinksToTheOpener) {
  EXPECT_NE(openerLinkClickScript().find("plugin:opener|open_url"), std::string::npos);
}

}  // namespace rivo::shell::ipc
