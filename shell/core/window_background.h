#pragma once
// The window and its web view start on the background the page showed last (kept in a file of
// the web view's data folder) and follow the page's reports of it while it runs.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "rivo/shell/page_background.h"

namespace rivo::shell {

// The file in the web view's data folder that keeps the colour.
inline constexpr const char* kPageBackgroundFile = "page-background";

// The name under which the page's script reports its background.
inline constexpr const char* kPageBackgroundHandler = "rivoPageBackground";

// Paints `colour` under the window's content and behind the web view's page.
void paintBackground(GtkWindow* window, WebKitWebView* view, Rgb colour);

// Paints the kept colour, if any, and from now on keeps each colour the page reports in `file`.
// Call before the page loads.
void followPageBackground(GtkWindow* window, WebKitWebView* view, std::filesystem::path file);

}  // namespace rivo::shell
