// The configuration record: every value is a constant of this build.
#include <memory>

#include "rivo/config/generated_context.h"
#include "rivo/config/plugin_settings.h"

namespace rivo::config {
namespace {

// build_context checks this address with isAbsoluteUrl before storing it, so a malformed edit here
// makes the whole build of the context fail with an error.
constexpr const char* kDevServerUrl = "http://localhost:5173";

// "scheme://authority…" with a scheme of letters, digits, "+", "-", "." starting with a letter.
bool isAbsoluteUrl(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == 0 || colon == std::string_view::npos) return false;
  const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isAlpha(url.front())) return false;
  for (const char c : url.substr(0, colon)) {
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  const std::string_view rest = url.substr(colon + 3);
  return !rest.empty() && rest.front() != '/';
}

WindowSettings mainWindow() {
  WindowSettings w;
  w.label = "main";
  w.url = "index.html";
  w.title = "RIVO";
  w.width = 1280;
  w.height = 800;
  w.minWidth = 1024;
  w.minHeight = 700;
  w.center = true;
  return w;
}

}  // namespace

// Only a bad development address or a bad version makes this fail; a missing icon does not.
Result<GeneratedContext> build_context(EmbeddedAssetTable assets) {
  GeneratedContext context;
  AppConfig& app = context.appConfig;
  app.productName = "RIVO";
  app.binaryName = "RIVO";
  app.version = "1.0.0";
  app.identifier = "com.belura.rivo";
  app.windows.push_back(mainWindow());
  app.csp = std::nullopt;  // no content-security policy

  if (!isAbsoluteUrl(kDevServerUrl)) {
    return Error{std::string("invalid development server address: ") + kDevServerUrl};
  }
  app.devServerUrl = kDevServerUrl;
  app.frontendDist = "../dist";
  app.bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                     "icons/icon.icns", "icons/icon.ico"};
  app.plugins = buildPluginSettings();
  context.permissions = buildPermissionSet();

  // The table is moved into the context, so `assets` must not be read after this line.
  context.assets = std::make_unique<const EmbeddedAssetTable>(std::move(assets));
  // A missing or undecodable icon leaves the window without one; start-up goes on.
  context.defaultWindowIcon = loadWindowIcon(appIconFiles(), kLargeIconSize);

  // The metadata version is parsed from the same string the configuration carries, so the two
  // cannot drift apart. A text such as "1.0" ends here with an error.
  Result<SemanticVersion> version = parseSemanticVersion(app.version);
  if (!version) return Error{"invalid package version: " + version.error()};
  // The three escaped bytes are an en dash in UTF-8. The space after them matters, since a hex
  // escape swallows every hex digit that follows it.
  context.packageMetadata =
      PackageMetadata{"RIVO", std::move(version).value(), "BELURA",
                      "RIVO \xE2\x80\x93 Vertrieb, Termine und Aufgaben", "app"};

  return context;
}

Result<GeneratedContext> context_thread_main(EmbeddedAssetTable assets) {
  return build_context(std::move(assets));
}

}  // namespace rivo::config
