/*
 * Checks how a manifest's text becomes a release: which fields are read, how the entry for a
 * platform is chosen, and which error each unusable manifest gives. The tests feed literal JSON to
 * parseManifest(), with a platform name where the choice of entry matters. The last test checks
 * the name the running build gives itself.
 */
#include "rivo/plugins/updater/manifest.h"

#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <string>

namespace rivo::plugins::updater {
namespace {

TEST(Manifest, ReadsTheReleaseForThisPlatform) {
  // The Windows entry is empty on purpose: only the entry for the wanted platform has to be
  // complete, so this one does not spoil the manifest.
  auto release = parseManifest(R"({"version":"1.2.0-beta.1","notes":"n","pub_date":"d",
    "platforms":{"linux-x86_64":{"url":"https://h/f","signature":"s"},"windows-x86_64":{}}})");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release.value().versionText, "1.2.0-beta.1");
  // The part after the hyphen is split at its dots, so "beta.1" becomes "beta" and "1".
  EXPECT_EQ(release.value().version.preRelease, (std::vector<std::string>{"beta", "1"}));
  EXPECT_EQ(release.value().notes, "n");
  EXPECT_EQ(release.value().pubDate, "d");
  ASSERT_TRUE(release.value().installer);
  EXPECT_EQ(release.value().installer->url, "https://h/f");
  EXPECT_EQ(release.value().installer->signature, "s");
  EXPECT_TRUE(release.value().raw.contains("platforms"));
}

TEST(Manifest, RefusesWhatItCannotUse) {
  // Each manifest is sound up to the one thing its error names; "1.2", for instance, fails because
  // a semantic version needs three numbers.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nope", "the update manifest is invalid: not JSON"},
      {"[]", "the update manifest is invalid: not a JSON object"},
      {R"({"platforms":{}})", "the update manifest is invalid: \"version\" is missing"},
      {R"({"version":"1.2","platforms":{}})",
       "the update manifest is invalid: \"version\" is not a semantic version: 1.2"},
      {R"({"version":"1.2.0"})", "the update manifest is invalid: \"platforms\" is missing"},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":[]}})",
       "the update manifest is invalid: the entry for linux-x86_64 needs \"url\" and "
       "\"signature\""},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"https://h/f"}}})",
       "the update manifest is invalid: the entry for linux-x86_64 needs \"url\" and "
       "\"signature\""},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"http://h/f","signature":"s"}}})",
       "the update manifest is invalid: the installer address is not HTTPS"},
  };
  for (const auto& [body, error] : cases) {
    // The platform is fixed because the expected texts name linux-x86_64, whatever machine the
    // test runs on.
    auto release = parseManifest(body, "linux-x86_64");
    ASSERT_FALSE(release) << body;
    EXPECT_EQ(release.error(), error);
  }
}

TEST(Manifest, WithoutAnEntryForThePlatformOffersNoInstaller) {
  const std::string body = R"({"version":"1.2.0","platforms":{
    "linux-x86_64":{"url":"https://h/x86","signature":"s"},
    "linux-aarch64":{"url":"https://h/arm","signature":"s"}}})";
  // The same manifest is read for both platforms, so a parser that merely took the first entry
  // would fail on one of them.
  for (const auto& [platform, url] : std::vector<std::pair<std::string, std::string>>{
           {"linux-x86_64", "https://h/x86"}, {"linux-aarch64", "https://h/arm"}}) {
    auto release = parseManifest(body, platform);
    ASSERT_TRUE(release && release.value().installer) << platform;
    EXPECT_EQ(release.value().installer->url, url);
  }
  // A platform without an entry is not an error: the version is still read and only the installer
  // stays empty. The updater's check command answers such a release with null.
  auto other = parseManifest(body, "linux-riscv64");
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other.value().versionText, "1.2.0");
  EXPECT_FALSE(other.value().installer);
}

TEST(Manifest, ThisPlatformNamesTheArchitectureItRunsOn) {
  // A native build: the machine the tests run on is the one the executable was built for.
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  std::string machine = system.machine;
  // The kernel adds a suffix to this name, as in "armv7l", which the platform name does not carry.
  if (machine.starts_with("armv7")) machine = "armv7";
  EXPECT_EQ(thisPlatform(), "linux-" + machine);
}

}  // namespace
}  // namespace rivo::plugins::updater
