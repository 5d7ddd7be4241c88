#pragma once
// Shared by both benchmark programs: when the page reports a painted screen (title
// "painted:<what>", paint_probe.js), prints "painted <what> <the way there> <ns since the epoch>",
// then closes the program's window (unless RIVO_BENCH_STAY is set: the memory pass measures the
// running program and ends it itself).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace rivo::bench {

inline std::string readFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The paint's time, taken when the title came; the way there is read from the page afterwards
// (window.__rivoSteps, paint_probe.js), since a title that long would be cut.
struct Painted {
  std::string what;
  long long at = 0;
};

inline void printPainted(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Painted> painted(static_cast<Painted*>(data));
  std::string steps;
  if (JSCValue* value =
          webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    if (jsc_value_is_string(value)) {
      char* text = jsc_value_to_string(value);
      steps = text != nullptr ? text : "";
      g_free(text);
    }
    g_object_unref(value);
  }
  std::printf("painted %s %s %lld\n", painted->what.c_str(), steps.c_str(), painted->at);
  std::fflush(stdout);
  if (std::getenv("RIVO_BENCH_STAY") != nullptr) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(window)) gtk_window_close(GTK_WINDOW(window));
}

inline void onTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  constexpr const char* kPrefix = "painted:";
  if (title == nullptr || std::strncmp(title, kPrefix, std::strlen(kPrefix)) != 0) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  auto painted = std::make_unique<Painted>(Painted{
      title + std::strlen(kPrefix),
      static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec)});
  constexpr const char* kSteps = "String(window.__rivoSteps || '')";
  webkit_web_view_evaluate_javascript(view, kSteps, -1, nullptr, nullptr, nullptr, printPainted,
                                      painted.release());
}

}  // namespace rivo::bench
