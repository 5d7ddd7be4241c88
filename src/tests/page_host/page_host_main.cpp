// Test-only host: the application as the executable assembles it (its plugins, command handler and
// window), serving a page build folder named at run time instead of the compiled-in page. Desktop
// page tests build their page once and start this host with it; see page_host_settings.h for what
// it reads from the environment. Only test builds have it: the shipped executable serves nothing
// but its embedded table.
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "file_chooser_answer.h"
#include "folder_asset_table.h"
#include "page_host_settings.h"
#include "probe_host.h"
#include "rivo/plugins/updater/updater_plugin.h"
#include "run_application.h"
#include "web_view.h"

extern char** environ;

namespace {

std::vector<std::string_view> environment() {
  std::vector<std::string_view> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  auto settings = rivo::testing::readPageHostSettings(environment());
  if (!settings) {
    std::cerr << "rivo_page_host: " << settings.error() << "\n";
    return 2;
  }
  // Lives until the process ends: the table below only points into it.
  auto folder = rivo::testing::FolderAssetTable::load(settings.value().pageFolder);
  if (!folder) {
    std::cerr << "rivo_page_host: " << folder.error() << "\n";
    return 2;
  }

  rivo::shell::ApplicationBuilder builder = rivo::assembleApplication();
  if (settings.value().updaterEndpoint || settings.value().updaterCaBundle) {
    rivo::plugins::updater::UpdaterOptions options;
    if (settings.value().updaterEndpoint) {
      options.endpoints = std::vector{*settings.value().updaterEndpoint};
    }
    options.caFile = settings.value().updaterCaBundle;
    builder.plugin(std::make_unique<rivo::plugins::updater::UpdaterPlugin>(std::move(options)));
  }
  builder.plugin(std::make_unique<rivo::testing::ScriptPlugin>(
      "test-page-params", rivo::testing::pageParamsScript(settings.value().pageParams)));
  const bool mockCapture = settings.value().mockCaptureDevices;
  const bool denyMicrophone = settings.value().denyMicrophone;
  std::vector<std::filesystem::path> chosenFiles = settings.value().fileChooserAnswer;
  return rivo::testing::runProbeHost(
      std::move(builder), {argv, argv + argc}, {}, folder.value()->table(),
      [mockCapture, denyMicrophone, chosenFiles = std::move(chosenFiles)](WebKitWebView* view) {
        // The virtual display has no sound card: the engine's mock devices stand in for one.
        if (mockCapture) {
          webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
        }
        if (denyMicrophone) rivo::shell::setMicrophoneAllowed(view, false);
        if (!chosenFiles.empty()) rivo::testing::answerNextFileChooser(view, chosenFiles);
      });
}
