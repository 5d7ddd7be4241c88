/*
 * Checks the record that the context builders return: app identity, package data, the single
 * window, the plugin settings, and the icon and asset table it carries. Three tests go through one
 * helper that builds from a table with no entries, so the values they compare have to be there
 * without any page files. The last test packs a small page and calls build_context directly,
 * because it looks at the table inside the record.
 */
#include <gtest/gtest.h>

#include "fixture_table.h"
#include "rivo/config/generated_context.h"
#include "rivo/config/plugin_settings.h"

namespace rivo::config {
namespace {

// The table passed in has no entries, so callers read only the settings from the result and leave
// its assets alone.
GeneratedContext buildWithEmptyTable() {
  Result<GeneratedContext> context =
      context_thread_main(EmbeddedAssetTable(0, {}, {}, CspHashes{}));
  EXPECT_TRUE(context.ok());
  return std::move(context).value();
}

TEST(BuildContext, IdentityAndPackage) {
  const GeneratedContext c = buildWithEmptyTable();
  EXPECT_EQ(c.appConfig.productName, "RIVO");
  EXPECT_EQ(c.appConfig.binaryName, "RIVO");
  EXPECT_EQ(c.appConfig.version, "1.0.0");
  EXPECT_EQ(c.appConfig.identifier, "com.belura.rivo");
  EXPECT_FALSE(c.appConfig.csp.has_value());
  // The OR is false only when all three flags are false, so one assertion covers them; a failure
  // does not tell which flag was set.
  EXPECT_FALSE(c.appConfig.withGlobalApi || c.appConfig.freezePrototype ||
               c.appConfig.assetProtocol);
  EXPECT_EQ(c.appConfig.frontendDist, "../dist");
  EXPECT_EQ(c.appConfig.devServerUrl, "http://localhost:5173");
  EXPECT_EQ(
      c.appConfig.bundleIcons,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"}));

  EXPECT_EQ(c.packageMetadata.name, "RIVO");
  EXPECT_EQ(c.packageMetadata.version.toString(), "1.0.0");
  EXPECT_EQ(c.packageMetadata.version.major, 1u);
  EXPECT_TRUE(c.packageMetadata.version.preRelease.empty());
  EXPECT_TRUE(c.packageMetadata.version.buildMetadata.empty());
  EXPECT_EQ(c.packageMetadata.authors, "BELURA");
  // The bytes E2 80 93 are the UTF-8 form of an en dash, so the comparison does not depend on the
  // encoding of the source file. The blank after \x93 also ends the escape.
  EXPECT_EQ(c.packageMetadata.description, "RIVO \xE2\x80\x93 Vertrieb, Termine und Aufgaben");
  EXPECT_EQ(c.packageMetadata.shortName, "app");
}

TEST(BuildContext, TheOneMainWindow) {
  const GeneratedContext c = buildWithEmptyTable();
  // This must stop the test on a wrong count, because the next line indexes the vector.
  ASSERT_EQ(c.appConfig.windows.size(), 1u);
  const WindowSettings& w = c.appConfig.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "RIVO");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.minWidth, 1024);
  EXPECT_EQ(w.minHeight, 700);
  EXPECT_FALSE(w.maxWidth.has_value());
  EXPECT_FALSE(w.maxHeight.has_value());
  EXPECT_FALSE(w.x.has_value());
  EXPECT_FALSE(w.y.has_value());
  EXPECT_TRUE(w.center);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations &&
              w.visible && w.focus && w.focusable && w.create && w.shadow && w.dragDropEnabled &&
              w.generalAutofillEnabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.alwaysOnTop || w.skipTaskbar ||
               w.incognito || w.zoomHotkeysEnabled || w.alwaysOnBottom ||
               w.visibleOnAllWorkspaces || w.contentProtected || w.browserExtensionsEnabled ||
               w.useHttpsScheme);
}

TEST(BuildContext, PluginSettings) {
  const GeneratedContext c = buildWithEmptyTable();
  ASSERT_EQ(c.appConfig.plugins.size(), 2u);
  // Both sides are parsed JSON, so spacing and key order in the literal do not matter.
  EXPECT_EQ(c.appConfig.plugins.at("deep-link"),
            nlohmann::json::parse(R"({"desktop":{"schemes":["belura"]}})"));

  const nlohmann::json& updater = c.appConfig.plugins.at("updater");
  ASSERT_TRUE(updater.is_object());
  // The three keys are the ones read below: endpoints, pubkey and requireSignedVersion. A fourth
  // key fails here.
  EXPECT_EQ(updater.size(), 3u);
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  const std::string endpoint = updater.at("endpoints")[0].get<std::string>();
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/OWNER/REPO/releases/latest/download/latest.json")) << endpoint;
  const std::string pubkey = updater.at("pubkey").get<std::string>();
  // 152 is a multiple of 4, as padded Base64 requires. The next check looks at the alphabet only,
  // not at where a "=" stands.
  EXPECT_EQ(pubkey.size(), 152u);
  EXPECT_EQ(
      pubkey.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  EXPECT_EQ(updater.at("requireSignedVersion"), true);
}

TEST(BuildContext, CarriesTheWindowIconAndTheTable) {
  // Declared before the result so that it is destroyed after it; the record refers to bytes that
  // the fixture owns.
  const test::FixtureTable fixture(test::samplePage());
  Result<GeneratedContext> c = build_context(fixture.table());
  ASSERT_TRUE(c.ok());
  ASSERT_TRUE(c.value().defaultWindowIcon.has_value());
  EXPECT_EQ(c.value().defaultWindowIcon->width, 32u);
  EXPECT_EQ(c.value().defaultWindowIcon->height, 32u);
  ASSERT_NE(c.value().assets, nullptr);
  // The record refers to the same constant bytes; nothing was copied.
  EXPECT_EQ(c.value().assets->iterate().data(), fixture.table().iterate().data());
  EXPECT_TRUE(c.value().assets->get("/index.html").has_value());
}

}  // namespace
}  // namespace rivo::config
