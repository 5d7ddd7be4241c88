#pragma once
// What the test host is told through its environment (never through arguments, so that its command
// line looks like the executable's: a second start with one link hands over just that link).
//   RIVO_TEST_PAGE=<folder>              the page build to serve (required)
//   RIVO_PAGE_PARAM_<name>=<value>       handed to the page as window.__RIVO_TEST_PARAMS__[name]
//   RIVO_TEST_UPDATER_ENDPOINT=<https…>  the updater's manifest address instead of the build's
//   RIVO_TEST_UPDATER_CA=<file>          the CA bundle the updater trusts instead of the system's
//   RIVO_TEST_MOCK_CAPTURE=1             the engine's mock microphone and camera, not real ones
//   RIVO_TEST_DENY_MICROPHONE=1          the page's microphone requests are refused
//   RIVO_TEST_FILE_CHOOSER=<file>[:<file>…]  absolute paths: the answer to the page's next file
//                                        chooser instead of a dialog (later ones show the dialog)
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::testing {

struct PageHostSettings {
  std::filesystem::path pageFolder;
  std::map<std::string, std::string> pageParams;
  std::optional<std::string> updaterEndpoint;
  std::optional<std::string> updaterCaBundle;
  bool mockCaptureDevices = false;
  bool denyMicrophone = false;
  std::vector<std::filesystem::path> fileChooserAnswer;
};

// `environment` holds "NAME=VALUE" entries as in `environ`.
Result<PageHostSettings> readPageHostSettings(const std::vector<std::string_view>& environment);

// The script that defines window.__RIVO_TEST_PARAMS__ (a frozen object of strings) before the
// page's own scripts run.
std::string pageParamsScript(const std::map<std::string, std::string>& params);

}  // namespace rivo::testing
