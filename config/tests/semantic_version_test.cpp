/*
 * Tests parsing, rejection and ordering of version texts. The parsing cases also turn each version
 * back into text and expect the input unchanged, and the ordering test compares versions that it
 * gets from the same parser.
 */
#include <gtest/gtest.h>

#include "rivo/config/package_metadata.h"

namespace rivo::config {
namespace {

TEST(SemanticVersion, ParsesValidVersions) {
  struct Case {
    const char* text;
    std::uint64_t major, minor, patch;
    std::vector<std::string> pre, build;
  };
  // Identifiers are split at dots only, so "rc-1" stays whole. In "1.2.3-beta+exp.sha-5114f85" the
  // plus ends the pre-release part, and the later hyphen belongs to the build metadata. The last
  // row is 2^64 - 1, the largest value the field can hold.
  const Case cases[] = {
      {"1.0.0", 1, 0, 0, {}, {}},
      {"0.0.0", 0, 0, 0, {}, {}},
      {"10.20.30", 10, 20, 30, {}, {}},
      {"1.2.3-alpha.1", 1, 2, 3, {"alpha", "1"}, {}},
      {"1.2.3-rc-1", 1, 2, 3, {"rc-1"}, {}},
      {"1.2.3+build.5", 1, 2, 3, {}, {"build", "5"}},
      {"1.2.3-beta+exp.sha-5114f85", 1, 2, 3, {"beta"}, {"exp", "sha-5114f85"}},
      {"1.0.0+001", 1, 0, 0, {}, {"001"}},  // leading zeros are fine in build metadata
      {"18446744073709551615.0.0", 18446744073709551615ULL, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const Result<SemanticVersion> v = parseSemanticVersion(c.text);
    ASSERT_TRUE(v.ok()) << c.text << ": " << v.error();
    EXPECT_EQ(v.value().major, c.major) << c.text;
    EXPECT_EQ(v.value().minor, c.minor) << c.text;
    EXPECT_EQ(v.value().patch, c.patch) << c.text;
    EXPECT_EQ(v.value().preRelease, c.pre) << c.text;
    EXPECT_EQ(v.value().buildMetadata, c.build) << c.text;
    EXPECT_EQ(v.value().toString(), c.text);
  }
}

TEST(SemanticVersion, RejectsInvalidVersions) {
  // Among the reasons are leading zeros in numbers ("01.0.0", "1.0.0-01"), empty identifiers
  // ("a..b") and characters outside the allowed set. 18446744073709551616 is one too large for 64
  // bits and must be an error, not wrap to 0.
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.a", "1.0.0-",
                           "1.0.0+", "1.0.0-a..b", "1.0.0-01", "1.0.0-a_b", " 1.0.0", "1.0.0 ",
                           "-1.0.0", "18446744073709551616.0.0", "v1.0.0"}) {
    const Result<SemanticVersion> v = parseSemanticVersion(text);
    EXPECT_FALSE(v.ok()) << '"' << text << '"';
    if (!v.ok()) {
      // The error has to quote the rejected text. For the empty text find returns 0, so that case
      // accepts any message.
      EXPECT_NE(v.error().find(text), std::string::npos) << v.error();
    }
  }
}

TEST(SemanticVersion, PrecedenceFollowsTheRules) {
  // Each is lower than the next.
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                           "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                           "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                           "1.1.0",       "2.0.0",         "10.0.0"};
  // Compares neighbours in both directions. "beta.2" before "beta.11" needs a numeric comparison,
  // since as text "11" would come first; the same goes for 2.0.0 before 10.0.0.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const SemanticVersion a = parseSemanticVersion(ordered[i]).value();
    const SemanticVersion b = parseSemanticVersion(ordered[i + 1]).value();
    EXPECT_LT(a.compare(b), 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(b.compare(a), 0) << ordered[i + 1] << " > " << ordered[i];
  }
  // Build metadata takes no part in precedence, so these two compare as equal.
  EXPECT_EQ(
      parseSemanticVersion("1.0.0+a").value().compare(parseSemanticVersion("1.0.0+b").value()), 0);
}

}  // namespace
}  // namespace rivo::config
