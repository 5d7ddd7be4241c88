/*
 * Checks that generated invoke keys are 64 lowercase hex characters and differ from call to call,
 * and that a key matches only when the whole text is equal.
 */
#include "invoke_key.h"

#include <gtest/gtest.h>

#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc {

TEST(InvokeKey, IsSixtyFourHexCharactersAndFreshEachTime) {
  const auto a = generateInvokeKey();
  const auto b = generateInvokeKey();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.value().size(), 64u);
  EXPECT_EQ(a.value().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a.value(), b.value());
}

TEST(InvokeKey, MatchesOnlyTheExactKey) {
  const std::string key = "a1b2c3";
  EXPECT_TRUE(invokeKeyMatches("a1b2c3", key));
  // One changed character at equal length, then a prefix, a longer text and nothing.
  EXPECT_FALSE(invokeKeyMatches("a1b2c4", key));
  EXPECT_FALSE(invokeKeyMatches("a1b2c", key));
  EXPECT_FALSE(invokeKeyMatches("a1b2c3x", key));
  EXPECT_FALSE(invokeKeyMatches("", key));
  EXPECT_FALSE(invokeKeyMatches("", ""));  // no key configured: nothing matches
}

}  // namespace rivo::shell::ipc
