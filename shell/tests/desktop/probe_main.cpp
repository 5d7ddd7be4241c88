// Test-only host: the application as run_application assembles it (its plugins and command
// handler, the real page) plus one plugin that injects a probe script after the host's own, and
// every title the page sets printed to stdout ("title: …"), so desktop tests can see what
// happened inside the page. "__RUN_TOKEN__" in the script is replaced by the run token.
// With --record-opener the opener hands URLs to a recorder printing "opened: <url>" instead of
// the desktop. With --report-context-menu every context menu the web view is about to show is
// printed as "context menu: <label>|<label>…" (a separator as "--"), after the host's own trimming.
//   rivo_desktop_probe <probe.js> <run token> [--record-opener] [--report-context-menu]
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "probe_host.h"
#include "rivo/shell/build_and_run.h"
#include "run_application.h"

#include "rivo/platform/url_opener.h"
#include "rivo/plugins/opener_plugin.h"
#include "shell_application.h"

namespace {

class RecordingOpener final : public rivo::platform::UrlOpener {
 public:
  rivo::Status openUrl(const std::string& url, const std::optional<std::string>&) override {
    std::printf("opened: %s\n", url.c_str());
    std::fflush(stdout);
    return rivo::okStatus();
  }
  rivo::Status revealItems(const std::vector<std::string>&) override { return rivo::okStatus(); }
};

// Runs after the host's own handler, which stops the signal for a menu it left empty.
gboolean printContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                          gpointer) {
  std::string labels;
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    if (!labels.empty()) labels += "|";
    if (webkit_context_menu_item_is_separator(item) != FALSE) {
      labels += "--";
      continue;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const gchar* label = gtk_action_get_label(webkit_context_menu_item_get_action(item));
    G_GNUC_END_IGNORE_DEPRECATIONS
    labels += label != nullptr ? label : "";
  }
  std::printf("context menu: %s\n", labels.c_str());
  std::fflush(stdout);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  bool recordOpener = false;
  bool reportContextMenu = false;
  bool known = argc >= 3;
  for (int i = 3; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--record-opener") {
      recordOpener = true;
    } else if (flag == "--report-context-menu") {
      reportContextMenu = true;
    } else {
      known = false;
    }
  }
  if (!known) {
    std::cerr << "usage: rivo_desktop_probe <probe.js> <run token> [--record-opener] "
                 "[--report-context-menu]\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  if (script.empty()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  const std::string placeholder = "__RUN_TOKEN__";
  if (const auto at = script.find(placeholder); at != std::string::npos) {
    script.replace(at, placeholder.size(), argv[2]);
  }

  rivo::shell::ApplicationBuilder builder = rivo::assembleApplication();
  if (recordOpener) {
    builder.plugin(rivo::plugins::makeOpenerPlugin(std::make_shared<RecordingOpener>()));
  }
  builder.plugin(std::make_unique<rivo::testing::ScriptPlugin>("desktop-probe", std::move(script)));
  return rivo::testing::runProbeHost(
      std::move(builder), {argv[0]}, {}, rivo::config::generatedAssetTable(),
      [reportContextMenu](WebKitWebView* view) {
        if (reportContextMenu) {
          g_signal_connect(view, "context-menu", G_CALLBACK(printContextMenu), nullptr);
        }
      });
}
