#pragma once
// Window and monitor geometry as the page receives it: physical pixels (logical × scale factor),
// {x, y} positions and {width, height} sizes.
#include <gtk/gtk.h>

#include "rivo/shell/json.h"

namespace rivo::shell::modules {

Json positionJson(double x, double y);
Json sizeJson(double width, double height);
// {name, size, position, workArea: {position, size}, scaleFactor}
Json monitorJson(GdkMonitor* monitor);
// The monitor as above, or null when there is none.
Json monitorOrNull(GdkMonitor* monitor);

}  // namespace rivo::shell::modules
