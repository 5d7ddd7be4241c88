#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rivo::config {

// The one window's settings; unset optionals mean "no limit" / "let the window manager decide".
struct WindowSettings {
  std::string label;
  std::string url;  // a path inside the page origin
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  bool create = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool shadow = true;
  bool dragDropEnabled = true;
  bool generalAutofillEnabled = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  bool incognito = false;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;  // the page origin stays plain, not an https pseudo-host
  bool devtools = false;        // the shell turns developer extras on in debug builds regardless
};

}  // namespace rivo::config
