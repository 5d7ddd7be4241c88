/*
 * Listens to the web view's signals and writes a trace mark for each load stage, for the mapping
 * and for the first draws. Whether to trace is decided once, when the handlers are connected. The
 * draw and map handlers return FALSE, so GTK's own handling goes on as if they were not there.
 */
#include "view_trace.h"

#include "rivo/shell/start_trace.h"

namespace rivo::shell {
namespace {

// The first draws are the start's; later ones would only fill the output.
constexpr int kDrawsTraced = 12;

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      return traceStart("load-started");
    case WEBKIT_LOAD_REDIRECTED:
      return traceStart("load-redirected");
    case WEBKIT_LOAD_COMMITTED:
      return traceStart("load-committed");
    case WEBKIT_LOAD_FINISHED:
      return traceStart("load-finished");
  }
}

gboolean onDraw(GtkWidget*, cairo_t*, gpointer count) {
  int& drawn = *static_cast<int*>(count);
  // Counts from 0, so draws 0 to 11 are written and later ones only counted.
  if (drawn < kDrawsTraced) traceStart("view-draw");
  ++drawn;
  return FALSE;
}

}  // namespace

void traceViewStart(WebKitWebView* view) {
  if (!startTraceOn()) return;
  // Static because the signal keeps its address after this function returns; a second traced view
  // would continue the same count.
  static int drawn = 0;
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  g_signal_connect(view, "draw", G_CALLBACK(onDraw), &drawn);
  g_signal_connect(view, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     traceStart("view-mapped");
                     return FALSE;
                   }),
                   nullptr);
}

}  // namespace rivo::shell
