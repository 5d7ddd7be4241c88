#pragma once
// The top-level window built from the configured window settings.
#include <gtk/gtk.h>

#include "rivo/config/window_settings.h"

namespace rivo::shell {

// A new, not yet shown window with title, size, limits and switches of `settings`.
GtkWindow* createMainWindow(const config::WindowSettings& settings);

// Shows the window as its settings ask (visible, maximised, fullscreen, focus on map).
void showMainWindow(GtkWindow* window, const config::WindowSettings& settings);

}  // namespace rivo::shell
