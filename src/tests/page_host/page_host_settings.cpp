/*
 * The environment entries are turned into one settings value, and the page parameters among them
 * into a script for the page. Reading stops at the first value that is refused; unknown names and
 * entries without an equals sign are skipped.
 */
#include "page_host_settings.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace rivo::testing {
namespace {

constexpr std::string_view kParamPrefix = "RIVO_PAGE_PARAM_";

// "a:b:c" as absolute paths; an empty text names none.
Result<std::vector<std::filesystem::path>> fileList(std::string_view text) {
  std::vector<std::filesystem::path> files;
  while (!text.empty()) {
    // With no colon left, substr(0, npos) takes the whole rest. "/a::/b" yields an empty second
    // item, which is refused as not absolute, while the trailing colon in "/a:" leaves an empty
    // text and simply ends the loop.
    const std::size_t colon = text.find(':');
    const std::string_view item = text.substr(0, colon);
    if (!std::filesystem::path(item).is_absolute()) {
      return Error{"RIVO_TEST_FILE_CHOOSER names a path that is not absolute: " +
                   std::string(item)};
    }
    files.emplace_back(item);
    text = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  }
  return files;
}

}  // namespace

Result<PageHostSettings> readPageHostSettings(const std::vector<std::string_view>& environment) {
  PageHostSettings settings;
  bool havePage = false;
  for (const std::string_view entry : environment) {
    // Only the first equals sign separates, so "X=a=b" has the value "a=b".
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = entry.substr(0, equals);
    const std::string value(entry.substr(equals + 1));
    if (name == "RIVO_TEST_PAGE") {
      settings.pageFolder = value;
      // An empty value counts as no page, and a later entry of the same name overrides an earlier
      // one.
      havePage = !value.empty();
    } else if (name == "RIVO_TEST_UPDATER_ENDPOINT") {
      settings.updaterEndpoint = value;
    } else if (name == "RIVO_TEST_UPDATER_CA") {
      if (!std::filesystem::path(value).is_absolute()) {
        return Error{"RIVO_TEST_UPDATER_CA must be an absolute path: " + value};
      }
      settings.updaterCaBundle = value;
    } else if (name == "RIVO_TEST_MOCK_CAPTURE") {
      settings.mockCaptureDevices = value == "1";
    } else if (name == "RIVO_TEST_DENY_MICROPHONE") {
      settings.denyMicrophone = value == "1";
    } else if (name == "RIVO_TEST_FILE_CHOOSER") {
      auto files = fileList(value);
      if (!files) return Error{files.error()};
      // An empty value gives an empty list, which is no error.
      settings.fileChooserAnswer = std::move(files).value();
    } else if (name.starts_with(kParamPrefix) && name.size() > kParamPrefix.size()) {
      settings.pageParams[std::string(name.substr(kParamPrefix.size()))] = value;
    }
  }
  if (!havePage) return Error{"RIVO_TEST_PAGE names no page folder"};
  return settings;
}

std::string pageParamsScript(const std::map<std::string, std::string>& params) {
  // JSON text is a JavaScript expression; bytes that are not UTF-8 become U+FFFD, as a page could
  // not read them either.
  const std::string object =
      nlohmann::json(params).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // A property defined this way is neither writable nor configurable, and the freeze protects the
  // values inside it.
  return "Object.defineProperty(window, \"__RIVO_TEST_PARAMS__\", {value: Object.freeze(" + object +
         ")});";
}

}  // namespace rivo::testing
