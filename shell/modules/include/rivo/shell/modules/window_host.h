#pragma once
// What the shell's built-in modules ask of its windows. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "rivo/config/window_settings.h"

namespace rivo::shell::modules {

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The window, its web view and its settings by label; nullptr when there is none (yet, or any
  // more).
  virtual GtkWindow* window(std::string_view label) = 0;
  virtual WebKitWebView* webView(std::string_view label) = 0;
  virtual const config::WindowSettings* windowSettings(std::string_view label) const = 0;

  // Shows `menuBar` above the window's web view, replacing the one shown before; nullptr removes
  // it. The window holds a reference of its own while it shows it.
  virtual void setMenuBar(std::string_view label, GtkWidget* menuBar) = 0;

  // Whether the web view's developer tools may be opened in this build.
  virtual bool developerExtras() const = 0;
};

}  // namespace rivo::shell::modules
