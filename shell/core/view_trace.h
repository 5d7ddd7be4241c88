#pragma once
// The web view's side of the start trace (rivo/shell/start_trace.h): its loads and its first draws.
#include <webkit2/webkit2.h>

namespace rivo::shell {

// Does nothing unless the trace is on.
void traceViewStart(WebKitWebView* view);

}  // namespace rivo::shell
