/*
 * Turns the configured settings into a GTK 3 window in two steps: createMainWindow() builds it
 * hidden around an empty vertical box, and showMainWindow() applies the start state and then shows
 * or merely realizes it. Content belongs in the box from contentBoxOf() before the second step,
 * because gtk_widget_show_all() reaches just the widgets present at that time.
 */
#include "main_window.h"

#include <climits>
#include <cmath>

namespace rivo::shell {
namespace {

// 800.5 becomes 801; zero, negative and non-finite values become 0. The clamp comes before the
// cast, since a larger value would not fit a gint.
gint toPixels(double logical) {
  if (!std::isfinite(logical) || logical <= 0) return 0;
  return logical >= static_cast<double>(INT_MAX) ? INT_MAX
                                                 : static_cast<gint>(std::lround(logical));
}

void applySizeLimits(GtkWindow* window, const config::WindowSettings& settings) {
  GdkGeometry geometry{};
  int mask = 0;
  // One hint covers both axes, so an unset side needs a neutral value: minWidth 400 alone gives a
  // minimum of 400 by 0.
  if (settings.minWidth || settings.minHeight) {
    geometry.min_width = toPixels(settings.minWidth.value_or(0));
    geometry.min_height = toPixels(settings.minHeight.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (settings.maxWidth || settings.maxHeight) {
    // For a maximum, 0 would not be neutral, so the unset axis gets G_MAXSHORT (32767).
    geometry.max_width = settings.maxWidth ? toPixels(*settings.maxWidth) : G_MAXSHORT;
    geometry.max_height = settings.maxHeight ? toPixels(*settings.maxHeight) : G_MAXSHORT;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(mask));
  }
}

void applyIcon(GtkWindow* window, const config::DefaultWindowIcon& icon) {
  const auto width = static_cast<int>(icon.width);
  const auto height = static_cast<int>(icon.height);
  // Rows are packed at four bytes per pixel, so a 32 by 32 icon must have exactly 4096 bytes; with
  // fewer the pixbuf would read past the end.
  if (width <= 0 || height <= 0 || icon.rgba.size() != icon.width * icon.height * 4u) return;
  // The pixbuf borrows the record's pixels, which live as long as the process.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                                               height, width * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  // The window holds its own reference to the icon.
  g_object_unref(pixbuf);
}

}  // namespace

GtkBox* contentBoxOf(GtkWindow* window) {
  // Relies on the box being the window's single child, as createMainWindow() sets it up.
  return GTK_BOX(gtk_bin_get_child(GTK_BIN(window)));
}

GtkWindow* createMainWindow(const config::WindowSettings& settings,
                            const std::optional<config::DefaultWindowIcon>& icon) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_container_add(GTK_CONTAINER(window), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  if (icon) applyIcon(window, *icon);
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, toPixels(settings.width), toPixels(settings.height));
  applySizeLimits(window, settings);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_keep_above(window, settings.alwaysOnTop);
  gtk_window_set_skip_taskbar_hint(window, settings.skipTaskbar);
  gtk_window_set_focus_on_map(window, settings.focus);
  gtk_window_set_accept_focus(window, settings.focus);
  if (!settings.maximizable && settings.resizable) {
    // GTK 3 has no switch for the maximise button alone; a dialog-type hint drops it on most
    // window managers while keeping the window resizable.
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  // A position needs both coordinates; x alone is ignored and centring is considered instead.
  if (settings.x && settings.y) {
    gtk_window_move(window, toPixels(*settings.x), toPixels(*settings.y));
  } else if (settings.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  return window;
}

void showMainWindow(GtkWindow* window, const config::WindowSettings& settings) {
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  if (settings.visible) {
    gtk_widget_show_all(GTK_WIDGET(window));
  } else {
    // A hidden window still gets its native window, so it exists without being shown.
    gtk_widget_realize(GTK_WIDGET(window));
  }
}

}  // namespace rivo::shell
