// Invoke round trips vs. plain custom-scheme fetches in one real web view.
//   rivo_invoke_bench <bench.js> [rounds]
// Prints "invoke p50 <ms> fetch p50 <ms> ratio <x>" and "values invoke_p50/fetch_p50: <ratio of
// each round>" (exit 0), or the page's error (exit 1).
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "../lib/bench_values.h"
#include "rivo/shell/ipc.h"
#include "webkit_ipc.h"

namespace {

using rivo::shell::Json;

// Answers `ping` with null and does no work of its own, so a measured round trip is the cost of
// the bridge. Other commands yield nullopt.
class BenchPlugin final : public rivo::shell::Plugin {
 public:
  std::string_view name() const override { return "bench"; }
  std::optional<rivo::shell::CommandResult> invoke(rivo::shell::AppHandle&,
                                                   std::string_view command, const Json&) override {
    if (command == "ping") return rivo::shell::CommandResult(Json(nullptr));
    return std::nullopt;
  }
};

struct Page {
  std::string html =
      "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>"
      "<script src=\"bench.js\"></script></body></html>";
  std::string script;
};

// `data` is the Page on main's stack, valid for as long as gtk_main runs. A path other than
// /bench.js gets the HTML. The query is not part of the path: /index.html?rounds=1000 arrives as
// /index.html.
void servePage(WebKitURISchemeRequest* request, gpointer data) {
  const auto& page = *static_cast<Page*>(data);
  const std::string path = webkit_uri_scheme_request_get_path(request);
  const bool js = path == "/bench.js";
  const std::string& body = js ? page.script : page.html;
  rivo::bench::finishRequest(request, js ? "text/javascript" : "text/html", body, nullptr);
}

// The baseline: answered right in the scheme handler without the pipeline, with the same JSON null
// that `ping` returns.
void servePlain(WebKitURISchemeRequest* request, gpointer) {
  rivo::bench::finishRequest(request, "application/json", "null", "ok");
}

// Stays 1 unless a report carries both p50 figures, so a timeout or a page error counts as
// failure.
int exitCode = 1;

void onResult(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  // With exceptions off, malformed text becomes a discarded value for which `contains` is false,
  // so it takes the failure branch below instead of throwing through a GLib callback.
  const Json report = Json::parse(text, nullptr, false);
  g_free(text);
  if (report.contains("invokeP50") && report.contains("fetchP50")) {
    const double invoke = report["invokeP50"].get<double>();
    const double fetch = report["fetchP50"].get<double>();
    // For example, 0.9 ms against 0.6 ms prints ratio 1.50; a fetch figure of 0 prints 0.00
    // instead of dividing by it.
    std::printf("invoke p50 %.3f ms fetch p50 %.3f ms ratio %.2f (%d rounds each)\n", invoke, fetch,
                fetch > 0 ? invoke / fetch : 0.0, report["rounds"].get<int>());
    std::vector<double> ratios;
    for (const auto& ratio : report.value("ratios", Json::array())) {
      // JavaScript serializes NaN and infinity as null, so entries that are not numbers are
      // skipped.
      if (ratio.is_number()) ratios.push_back(ratio.get<double>());
    }
    rivo::bench::printValues("invoke_p50/fetch_p50", ratios);
    exitCode = 0;
  } else {
    std::printf("bench page failed: %s\n", report.dump().c_str());
  }
  gtk_main_quit();
}

gboolean onTimeout(gpointer) {
  std::printf("bench page did not report in time\n");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: rivo_invoke_bench <bench.js> [rounds]\n";
    return 2;
  }
  Page page;
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  page.script = text.str();
  if (page.script.empty()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  const std::string rounds = argc > 2 ? argv[2] : "1000";

  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_web_context_register_uri_scheme(context, "rivo", servePage, &page, nullptr);
  webkit_web_context_register_uri_scheme(context, "plain", servePlain, nullptr, nullptr);
  for (const char* scheme : {"rivo", "plain"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Both properties are construct-only, so the context and content manager must be passed here and
  // cannot be set on a finished view.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));

  // `app`, `host` and `plugin` are declared before the pipeline that refers to them, so they are
  // destroyed after it.
  rivo::bench::MainLoopApp app;
  rivo::bench::ViewPage host(WEBKIT_WEB_VIEW(view));
  BenchPlugin plugin;
  rivo::shell::ipc::PipelineOptions options;
  options.plugins = {&plugin};
  // Allows one command, from a local page in window "main". contextOf in webkit_ipc.cpp supplies
  // both the window name and the `local` flag.
  options.isAllowed = [](std::string_view command, std::string_view window, std::string_view,
                         const rivo::config::CallOrigin& origin) {
    return origin.local && window == "main" && command == "plugin:bench|ping";
  };
  rivo::shell::ipc::Pipeline pipeline(app, host, std::move(options));
  // The pipeline needs `app` at construction, so the pointer back can only be set now; until then
  // `emit` and `sendChannelMessage` do nothing.
  app.pipeline = &pipeline;

  auto scripts = pipeline.initScripts();
  if (!scripts) {
    std::cerr << scripts.error() << "\n";
    return 1;
  }
  for (const auto& script : scripts.value()) {
    // Injected at document start, so the bridge scripts have run before the page's own bench.js
    // does.
    WebKitUserScript* user =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user);
    webkit_user_script_unref(user);
  }
  rivo::bench::wireBridge(context, content, WEBKIT_WEB_VIEW(view), pipeline, "rivo://localhost");
  g_signal_connect(content, "script-message-received::benchResult", G_CALLBACK(onResult), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "benchResult");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  g_timeout_add_seconds(300, onTimeout, nullptr);
  // Loaded last: the schemes, scripts and message handlers above must be in place before the page
  // starts to run.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view),
                           ("rivo://localhost/index.html?rounds=" + rounds).c_str());
  gtk_main();
  return exitCode;
}
