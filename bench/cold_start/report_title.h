#pragma once
// Shared by both benchmark programs: when the page reports a painted screen (title
// "painted:<what>", paint_probe.js), prints "painted <what> <ns since the epoch>", then closes the
// program's window (unless RIVO_BENCH_STAY is set: the memory pass measures the running program and
// ends it itself).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace rivo::bench {

inline std::string readFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void onTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  constexpr const char* kPrefix = "painted:";
  if (title == nullptr || std::strncmp(title, kPrefix, std::strlen(kPrefix)) != 0) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf(
      "painted %s %lld\n", title + std::strlen(kPrefix),
      static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec));
  std::fflush(stdout);
  if (std::getenv("RIVO_BENCH_STAY") != nullptr) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(window)) gtk_window_close(GTK_WINDOW(window));
}

}  // namespace rivo::bench
