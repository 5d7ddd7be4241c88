/*
 * Hands out the page scripts embedded in the program. The transport script alone is altered:
 * bridgeScripts checks the key, then withKey writes it over the placeholder. The opener and
 * background scripts are returned as views of the embedded text.
 */
#include <algorithm>
#include <cctype>

#include "rivo/shell/ipc_scripts.h"
#include "rivo_embedded_scripts.h"

namespace rivo::shell::ipc {

namespace {
constexpr std::string_view kKeyPlaceholder = "__SHELL_INVOKE_KEY_VALUE__";

std::string withKey(std::string_view script, std::string_view key) {
  std::string out(script);
  // Replaces the first occurrence only; a script without the placeholder comes back unchanged.
  const auto at = out.find(kKeyPlaceholder);
  if (at != std::string::npos) out.replace(at, kKeyPlaceholder.size(), key);
  return out;
}
}  // namespace

Result<std::vector<std::string>> bridgeScripts(std::string_view invokeKey) {
  // The key lands inside a JS string literal; anything but letters and digits could break out of
  // it.
  const bool plain =
      !invokeKey.empty() && std::all_of(invokeKey.begin(), invokeKey.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold.
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
      });
  if (!plain) return Error{"invoke key must consist of letters and digits"};
  // The list order is the injection order.
  return std::vector<std::string>{
      std::string(embedded::k__01_flag),
      std::string(embedded::k__02_bridge),
      withKey(embedded::k__03_transport, invokeKey),
      std::string(embedded::k__04_metadata),
      std::string(embedded::k__05_event_internals),
  };
}

std::string_view openerLinkClickScript() {
  return embedded::k_opener_link_click;
}

std::string_view pageBackgroundScript() {
  return embedded::k_page_background;
}

}  // namespace rivo::shell::ipc
