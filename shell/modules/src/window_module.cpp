// "window": what the page may read of its window (size, position, state, monitors, theme) and
// the one action granted to it, toggling maximisation from its own title bar. Every command runs on
// the main thread, where the toolkit lives.
#include <string>

#include "module_factories.h"
#include "rivo/shell/command_args.h"
#include "window_json.h"

namespace rivo::shell::modules {
namespace {

// A window that is not realised has no GdkWindow yet and counts as being in no state at all.
bool hasState(GtkWindow* window, GdkWindowState state) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface != nullptr && (gdk_window_get_state(surface) & state) != 0;
}

// Widened from int to double, so the products computed from it are the doubles that positionJson
// and sizeJson take.
double scaleOf(GtkWindow* window) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window));
}

// The client area's origin on the screen, or the frame's when `outer`.
Json positionOf(GtkWindow* window, bool outer) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // There is no place on the screen before the window is realised, so the answer is the origin and
  // not an error.
  if (surface == nullptr) return positionJson(0, 0);
  const double scale = scaleOf(window);
  if (outer) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return positionJson(frame.x * scale, frame.y * scale);
  }
  int x = 0;
  int y = 0;
  // Yields logical coordinates relative to the root; at scale 2 an origin of (100, 50) is reported
  // as (200, 100).
  gdk_window_get_origin(surface, &x, &y);
  return positionJson(x * scale, y * scale);
}

// The outer size comes from the frame extents, which need a realised window. Without one, the
// outer size falls back to the same figures as the inner size.
Json sizeOf(GtkWindow* window, bool outer) {
  const double scale = scaleOf(window);
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (outer && surface != nullptr) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return sizeJson(frame.width * scale, frame.height * scale);
  }
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  return sizeJson(width * scale, height * scale);
}

// Null until the window is realised; the caller hands the result to monitorOrNull, which makes it
// a JSON null.
GdkMonitor* monitorOfWindow(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (surface == nullptr) return nullptr;
  return gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface);
}

// "dark" when the toolkit is told to prefer a dark variant or its theme is a dark one.
std::string themeOf(GtkWindow* window) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
  gboolean preferDark = FALSE;
  gchar* themeName = nullptr;
  // g_object_get returns a newly allocated copy of the string, so the name is copied into a
  // std::string and the original freed. The closing nullptr ends the property list.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
               &themeName, nullptr);
  const std::string name = themeName != nullptr ? themeName : "";
  g_free(themeName);
  // Only the end of the name counts: "Adwaita-dark" and "Adwaita:dark" are dark, a name with
  // "dark" elsewhere is not.
  const bool dark = preferDark || name.ends_with("-dark") || name.ends_with(":dark");
  return dark ? "dark" : "light";
}

// Sorts commands into two groups: those about the display, which need no window, and those about
// one labelled window, which are looked up first and then answered by `query`. It holds no window
// pointers of its own but asks the host on each call, so a window that has gone is noticed.
class WindowModule final : public Plugin {
 public:
  explicit WindowModule(WindowHost& windows) : windows_(windows) {}

  std::string_view name() const override { return "window"; }
  CommandThread threadOf(std::string_view) const override { return CommandThread::Main; }

  std::optional<CommandResult> invoke(AppHandle&, std::string_view command,
                                      const Json& args) override {
    // The commands up to displayQuery come before the label is read, because they must work
    // without any window.
    if (command == "get_all_windows") {
      Json labels = Json::array();
      // "main" is the one label looked for, so the list is either empty or holds that single name.
      if (windows_.window("main") != nullptr) labels.push_back("main");
      return CommandResult(std::move(labels));
    }
    if (command == "activity_name" || command == "scene_identifier")
      return CommandResult(Error{std::string(command) + " is only known on phones and tablets"});
    if (command == "primary_monitor" || command == "available_monitors" ||
        command == "monitor_from_point" || command == "cursor_position")
      return displayQuery(command, CommandArgs(command, args));

    const CommandArgs read(command, args);
    auto label = read.optionalString("label");
    if (!label) return CommandResult(Error{label.error()});
    // A missing label means "main". The widget and its settings are looked up under the same
    // label, and both must exist before anything is queried.
    GtkWindow* window = windows_.window(label.value().value_or("main"));
    const config::WindowSettings* settings =
        windows_.windowSettings(label.value().value_or("main"));
    if (window == nullptr || settings == nullptr) {
      // A command this module does not know gives nullopt even when the window is missing; "window
      // not found" is kept for commands that `query` would have answered.
      if (!isWindowQuery(command)) return std::nullopt;
      return CommandResult(Error{"window not found"});
    }
    return query(window, *settings, command);
  }

 private:
  // Must name the same commands as `query`. One added there but not here would work while the
  // window exists, yet be taken for unknown once it does not.
  static bool isWindowQuery(std::string_view command) {
    static constexpr std::string_view kQueries[] = {"scale_factor",
                                                    "inner_position",
                                                    "outer_position",
                                                    "inner_size",
                                                    "outer_size",
                                                    "is_fullscreen",
                                                    "is_minimized",
                                                    "is_maximized",
                                                    "is_focused",
                                                    "is_decorated",
                                                    "is_resizable",
                                                    "is_maximizable",
                                                    "is_minimizable",
                                                    "is_closable",
                                                    "is_visible",
                                                    "is_enabled",
                                                    "title",
                                                    "current_monitor",
                                                    "theme",
                                                    "is_always_on_top",
                                                    "internal_toggle_maximize"};
    for (std::string_view known : kQueries) {
      if (known == command) return true;
    }
    return false;
  }

  // Answers one command for a window known to exist. Most answers come live from the toolkit; the
  // settings supply only what it does not store.
  static std::optional<CommandResult> query(GtkWindow* window,
                                            const config::WindowSettings& settings,
                                            std::string_view command) {
    if (command == "scale_factor") return Json(scaleOf(window));
    if (command == "inner_position") return positionOf(window, false);
    if (command == "outer_position") return positionOf(window, true);
    if (command == "inner_size") return sizeOf(window, false);
    if (command == "outer_size") return sizeOf(window, true);
    // Fullscreen, minimised and always-on-top are read from the GdkWindow's state bits, so all
    // three are false before the window is realised.
    if (command == "is_fullscreen") return Json(hasState(window, GDK_WINDOW_STATE_FULLSCREEN));
    if (command == "is_minimized") return Json(hasState(window, GDK_WINDOW_STATE_ICONIFIED));
    // Comparing with TRUE turns GTK's integer gboolean into a bool, so that the page receives true
    // or false and not 1 or 0.
    if (command == "is_maximized") return Json(gtk_window_is_maximized(window) == TRUE);
    if (command == "is_focused") return Json(gtk_window_is_active(window) == TRUE);
    if (command == "is_decorated") return Json(gtk_window_get_decorated(window) == TRUE);
    if (command == "is_resizable") return Json(gtk_window_get_resizable(window) == TRUE);
    // The toolkit keeps no switch of its own for these two; the window was built from them.
    if (command == "is_maximizable")
      return Json(settings.maximizable && gtk_window_get_resizable(window) == TRUE);
    if (command == "is_minimizable") return Json(settings.minimizable);
    if (command == "is_closable") return Json(gtk_window_get_deletable(window) == TRUE);
    if (command == "is_visible") return Json(gtk_widget_get_visible(GTK_WIDGET(window)) == TRUE);
    if (command == "is_enabled") return Json(gtk_widget_get_sensitive(GTK_WIDGET(window)) == TRUE);
    if (command == "title") {
      // GTK returns null for a window that was never given a title; the page gets an empty string
      // in that case.
      const char* title = gtk_window_get_title(window);
      return Json(title != nullptr ? title : "");
    }
    if (command == "current_monitor") return monitorOrNull(monitorOfWindow(window));
    if (command == "theme") return Json(themeOf(window));
    if (command == "is_always_on_top") return Json(hasState(window, GDK_WINDOW_STATE_ABOVE));
    if (command == "internal_toggle_maximize") {
      // The same condition as is_maximizable: a window reported as not maximisable is left alone,
      // and the page still gets null and no error.
      if (settings.maximizable && gtk_window_get_resizable(window)) {
        if (gtk_window_is_maximized(window)) {
          // Both calls only ask the window manager, so is_maximized may report the old state for a
          // moment afterwards.
          gtk_window_unmaximize(window);
        } else {
          gtk_window_maximize(window);
        }
      }
      return Json(nullptr);
    }
    return std::nullopt;
  }

  // Handles the four names that `invoke` sends here. The last one, cursor_position, is reached by
  // elimination, so a new display command needs its own branch above it.
  static CommandResult displayQuery(std::string_view command, const CommandArgs& read) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return Error{"no display"};
    if (command == "primary_monitor") {
      GdkMonitor* primary = gdk_display_get_primary_monitor(display);
      // Without a primary one the desktop treats the first as such.
      if (primary == nullptr && gdk_display_get_n_monitors(display) > 0)
        primary = gdk_display_get_monitor(display, 0);
      return monitorOrNull(primary);
    }
    if (command == "available_monitors") {
      Json all = Json::array();
      for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        all.push_back(monitorJson(gdk_display_get_monitor(display, i)));
      return all;
    }
    if (command == "monitor_from_point") {
      auto x = read.requireNumber("x");
      if (!x) return Error{x.error()};
      auto y = read.requireNumber("y");
      if (!y) return Error{y.error()};
      // The point is in physical pixels; monitors are found by logical ones.
      for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        // Each monitor is tested with its own factor, and the first match wins. With scale 2 and a
        // logical area of 1920 by 1080 at the origin, the physical point (3000, 1000) becomes
        // (1500, 500) and lies inside.
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle r;
        gdk_monitor_get_geometry(monitor, &r);
        const double scale = gdk_monitor_get_scale_factor(monitor);
        const double px = x.value() / scale;
        const double py = y.value() / scale;
        // The left and top edges belong to the monitor, the right and bottom ones do not, so a
        // point on the border of two side-by-side monitors of equal scale matches just one.
        if (px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height)
          return monitorJson(monitor);
      }
      // A point outside every monitor is a valid question with the answer null, not an error.
      return Json(nullptr);
    }
    // cursor_position
    GdkSeat* seat = gdk_display_get_default_seat(display);
    // A display can lack a seat, and a seat can lack a pointer, for instance with touch input
    // only; both end in the same error.
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return Error{"no pointer"};
    GdkScreen* screen = nullptr;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, &screen, &x, &y);
    // The pointer's position is logical, so the factor comes from the monitor it is on; with no
    // monitor, 1 leaves the numbers as they are.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    const double scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
    return positionJson(x * scale, y * scale);
  }

  // Held by reference, so the host has to outlive the module.
  WindowHost& windows_;
};

// Answers for the web view inside a window, found by label through the same host. Unlike the
// window commands, its sizes and positions describe the widget and not the toplevel around it.
class WebviewModule final : public Plugin {
 public:
  explicit WebviewModule(WindowHost& windows) : windows_(windows) {}

  std::string_view name() const override { return "webview"; }
  CommandThread threadOf(std::string_view) const override { return CommandThread::Main; }

  std::optional<CommandResult> invoke(AppHandle&, std::string_view command,
                                      const Json& args) override {
    if (command == "get_all_webviews") {
      Json all = Json::array();
      // The view and its window share the label "main", and the entry names both.
      if (windows_.webView("main") != nullptr)
        all.push_back(Json{{"label", "main"}, {"windowLabel", "main"}});
      return CommandResult(std::move(all));
    }
    if (command != "webview_position" && command != "webview_size" &&
        command != "internal_toggle_devtools")
      return std::nullopt;
    // Read only after the command name is accepted, so a bad label cannot turn an unknown command
    // into an error.
    auto label = CommandArgs(command, args).optionalString("label");
    if (!label) return CommandResult(Error{label.error()});
    WebKitWebView* view = windows_.webView(label.value().value_or("main"));
    if (view == nullptr) return CommandResult(Error{"webview not found"});
    GtkWidget* widget = GTK_WIDGET(view);
    const double scale = gtk_widget_get_scale_factor(widget);
    if (command == "webview_size")
      return CommandResult(sizeJson(gtk_widget_get_allocated_width(widget) * scale,
                                    gtk_widget_get_allocated_height(widget) * scale));
    if (command == "webview_position") {
      // Relative to the window's client area (a menu bar above it moves it down).
      int x = 0;
      int y = 0;
      GtkWidget* top = gtk_widget_get_toplevel(widget);
      // Maps the view's top-left corner into the toplevel's coordinates: below a menu bar 30
      // logical pixels high at scale 2, y is reported as 60.
      gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
      return CommandResult(positionJson(x * scale, y * scale));
    }
    // internal_toggle_devtools: only where the build lets the developer tools open at all.
    if (!windows_.developerExtras()) return CommandResult(Json(nullptr));
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    // The inspector has a web view of its own only while it is in use, so this pointer tells which
    // way to toggle.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {  // open: close it
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
    return CommandResult(Json(nullptr));
  }

 private:
  WindowHost& windows_;
};

}  // namespace

// The module keeps a reference to `windows`, not a copy; the caller must keep the host alive as
// long as the returned plugin.
std::unique_ptr<Plugin> makeWindowModule(WindowHost& windows) {
  return std::make_unique<WindowModule>(windows);
}

// Given the same host as the window module, it resolves a label to the view belonging to that
// window.
std::unique_ptr<Plugin> makeWebviewModule(WindowHost& windows) {
  return std::make_unique<WebviewModule>(windows);
}

}  // namespace rivo::shell::modules
