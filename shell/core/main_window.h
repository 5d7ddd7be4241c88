#pragma once
// The top-level window built from the configured window settings.
#include <gtk/gtk.h>

#include <optional>

#include "rivo/config/window_icon.h"
#include "rivo/config/window_settings.h"

namespace rivo::shell {

// A new, not yet shown window with title, size, limits and switches of `settings`, and `icon` as
// its window icon (the toolkit's generic one without).
GtkWindow* createMainWindow(const config::WindowSettings& settings,
                            const std::optional<config::DefaultWindowIcon>& icon);

// The window's content: a vertical box that holds the web view (and a menu bar when the page
// sets one above it).
GtkBox* contentBoxOf(GtkWindow* window);

// Shows the window as its settings ask (visible, maximised, fullscreen, focus on map).
void showMainWindow(GtkWindow* window, const config::WindowSettings& settings);

}  // namespace rivo::shell
