/*
 * Builds the geometry JSON that the window commands answer with, turning a monitor's logical
 * rectangles into physical pixels on the way.
 */
#include "window_json.h"

namespace rivo::shell::modules {

Json positionJson(double x, double y) {
  return Json{{"x", x}, {"y", y}};
}

Json sizeJson(double width, double height) {
  return Json{{"width", width}, {"height", height}};
}

Json monitorJson(GdkMonitor* monitor) {
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry;
  GdkRectangle workArea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  const char* model = gdk_monitor_get_model(monitor);
  // Applies the monitor's own factor to position and size alike: at scale 2, a 1920 by 1080
  // monitor at x = 1920 becomes 3840 by 2160 at x = 3840.
  const auto rect = [scale](const GdkRectangle& r) {
    return Json{{"position", positionJson(r.x * scale, r.y * scale)},
                {"size", sizeJson(r.width * scale, r.height * scale)}};
  };
  Json out = rect(geometry);
  out["name"] = model != nullptr ? Json(model) : Json(nullptr);
  out["workArea"] = rect(workArea);
  out["scaleFactor"] = static_cast<double>(scale);
  return out;
}

Json monitorOrNull(GdkMonitor* monitor) {
  return monitor != nullptr ? monitorJson(monitor) : Json(nullptr);
}

}  // namespace rivo::shell::modules
