// The baseline: the smallest GTK + WebKitGTK program that shows the same embedded page from a
// custom scheme (no plugins, no configuration record, default engine settings). The scheme is the
// host's, secure and open to CORS as the host's is, so the page has the host's origin and the
// stand-in lets it sign in; without a bridge the page keeps its session in the web view's storage.
//   minimal_webkit <paint_probe.js>
#include <memory>
#include <string>
#include <vector>

#include "report_title.h"
#include "rivo/config/embedded_asset_table.h"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer table) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = rivo::config::lookupPageAsset(*static_cast<rivo::config::EmbeddedAssetTable*>(table),
                                             path != nullptr ? path : "");
  if (!asset.ok()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GBytes* bytes = g_bytes_new(asset.value().bytes.data(), asset.value().bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   asset.value().contentType.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  gtk_init(nullptr, nullptr);
  auto table =
      std::make_unique<rivo::config::EmbeddedAssetTable>(rivo::config::generatedAssetTable());

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "rivo", serve, table.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "rivo");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "rivo");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string script = rivo::bench::readFile(argv[1]);
  WebKitUserScript* userScript =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, userScript);
  webkit_user_script_unref(userScript);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(rivo::bench::onTitle), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "rivo://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
