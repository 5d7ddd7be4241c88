#pragma once
// The common tail of the test-only desktop hosts: every title the page sets is printed to stdout,
// where the desktop tests read it, and then the real application runs.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>
#include <utility>

#include "rivo/config/generated_context.h"
#include "rivo/shell/build_and_run.h"
#include "shell_application.h"

namespace rivo::testing {

inline void printTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  std::printf("title: %s\n", title != nullptr ? title : "");
  std::fflush(stdout);
}

// Runs `builder` like the executable does; returns only on failure.
inline int runProbeHost(shell::ApplicationBuilder builder) {
  builder.setup([](shell::AppHandle& app) -> Status {
    auto& shell = dynamic_cast<shell::ShellApplication&>(app);
    g_signal_connect(shell.webView(), "notify::title", G_CALLBACK(printTitle), nullptr);
    return okStatus();
  });
  auto context = config::context_thread_main(config::generatedAssetTable());
  if (!context.ok()) {
    std::cerr << "no configuration record: " << context.error() << "\n";
    return 1;
  }
  const shell::RunFailure failure =
      shell::buildAndRun(std::move(builder), std::move(context).value());
  std::cerr << failure.message << "\n";
  return 1;
}

}  // namespace rivo::testing
