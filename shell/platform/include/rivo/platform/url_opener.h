#pragma once
// Handing URLs and files to the desktop: the default URL handler and the file manager.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Opens `url` with the desktop's handler for its scheme, or with the program `with`.
  virtual Status openUrl(const std::string& url, const std::optional<std::string>& with) = 0;
  // Shows the items (absolute paths) selected in the file manager.
  virtual Status revealItems(const std::vector<std::string>& paths) = 0;
};

// GIO's default handlers; the file manager over org.freedesktop.FileManager1, falling back to
// opening the item's folder.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener();

}  // namespace rivo::platform
