#include "rivo/plugins/updater/manifest.h"

#include <gtest/gtest.h>

namespace rivo::plugins::updater {
namespace {

TEST(Manifest, ReadsTheReleaseForThisPlatform) {
  auto release = parseManifest(R"({"version":"1.2.0-beta.1","notes":"n","pub_date":"d",
    "platforms":{"linux-x86_64":{"url":"https://h/f","signature":"s"},"windows-x86_64":{}}})");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release.value().versionText, "1.2.0-beta.1");
  EXPECT_EQ(release.value().version.preRelease, (std::vector<std::string>{"beta", "1"}));
  EXPECT_EQ(release.value().notes, "n");
  EXPECT_EQ(release.value().pubDate, "d");
  EXPECT_EQ(release.value().url, "https://h/f");
  EXPECT_EQ(release.value().signature, "s");
  EXPECT_TRUE(release.value().raw.contains("platforms"));
}

TEST(Manifest, RefusesWhatItCannotUse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nope", "the update manifest is invalid: not JSON"},
      {"[]", "the update manifest is invalid: not a JSON object"},
      {R"({"platforms":{}})", "the update manifest is invalid: \"version\" is missing"},
      {R"({"version":"1.2","platforms":{}})",
       "the update manifest is invalid: \"version\" is not a semantic version: 1.2"},
      {R"({"version":"1.2.0"})", "the update manifest is invalid: \"platforms\" is missing"},
      {R"({"version":"1.2.0","platforms":{"darwin-aarch64":{}}})",
       "the update manifest offers no release for linux-x86_64"},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"https://h/f"}}})",
       "the update manifest is invalid: the entry for linux-x86_64 needs \"url\" and "
       "\"signature\""},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"http://h/f","signature":"s"}}})",
       "the update manifest is invalid: the installer address is not HTTPS"},
  };
  for (const auto& [body, error] : cases) {
    auto release = parseManifest(body);
    ASSERT_FALSE(release) << body;
    EXPECT_EQ(release.error(), error);
  }
}

}  // namespace
}  // namespace rivo::plugins::updater
