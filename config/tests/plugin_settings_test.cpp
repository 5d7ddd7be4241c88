// The updater's CA bundle setting: empty means the system's CAs.
#include "rivo/config/plugin_settings.h"

#include <gtest/gtest.h>

namespace rivo::config {
namespace {

TEST(UpdaterCaBundle, EmptyMeansTheSystemCas) {
  EXPECT_EQ(updaterCaBundle(""), std::nullopt);
  EXPECT_EQ(updaterCaBundle("/tmp/rivo test/ca.pem"), "/tmp/rivo test/ca.pem");
}

TEST(UpdaterCaBundle, IsTheConfiguredBuildSetting) {
  EXPECT_EQ(buildUpdaterCaBundle(), updaterCaBundle(RIVO_CONFIGURED_UPDATER_CA_BUNDLE));
}

}  // namespace
}  // namespace rivo::config
