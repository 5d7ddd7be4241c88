/*
 * Gives the window and the web view the page's background colour and remembers it for the next
 * start. The colour kept in the file is painted first; after that the page reports its colour
 * through a script message, and a new one is painted and written back. GObject's weak pointers
 * turn null when the window or view goes away, so either may disappear before the follower does.
 */
#include "window_background.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "rivo/shell/navigation_policy.h"

namespace rivo::shell {
namespace {

constexpr const char* kProviderKey = "rivo-background-provider";

// Lives as long as the view's content manager; the window and the view are weak pointers.
struct Follower {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::filesystem::path file;
  std::optional<Rgb> kept;

  // GObject stores the addresses of these members and would write into freed memory if they stayed
  // registered. A pointer that is already null has been unregistered by GObject itself.
  ~Follower() {
    if (window != nullptr) g_object_remove_weak_pointer(G_OBJECT(window), weak(&window));
    if (view != nullptr) g_object_remove_weak_pointer(G_OBJECT(view), weak(&view));
  }
  template <typename T>
  static gpointer* weak(T** pointer) {
    return reinterpret_cast<gpointer*>(pointer);
  }
};

void onReport(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& follower = *static_cast<Follower*>(data);
  // Only the app's own page speaks for the window.
  const char* uri = follower.view != nullptr ? webkit_web_view_get_uri(follower.view) : nullptr;
  if (uri == nullptr || !isAppOriginUri(uri)) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  const std::optional<Rgb> colour = parseComputedColour(text != nullptr ? text : "");
  g_free(text);
  // Unreadable text changes nothing, and a repeated colour costs neither a repaint nor a write.
  if (!colour || colour == follower.kept) return;
  // Set before the write: if saving fails, the colour stays painted and the same report does not
  // try again.
  follower.kept = colour;
  paintBackground(follower.window, follower.view, *colour);
  if (Status kept = keepBackground(follower.file, *colour); !kept) {
    std::fprintf(stderr, "page background: %s\n", kept.error().c_str());
  }
}

}  // namespace

void paintBackground(GtkWindow* window, WebKitWebView* view, Rgb colour) {
  if (window != nullptr) {
    auto* provider =
        static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(window), kProviderKey));
    // One provider per window, found again by its key. Loading new CSS replaces its old rule,
    // whereas a provider for each colour would pile up on the style context.
    if (provider == nullptr) {
      provider = gtk_css_provider_new();
      gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                     GTK_STYLE_PROVIDER(provider),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      // Hands our reference to the window, which drops it at its end.
      g_object_set_data_full(G_OBJECT(window), kProviderKey, provider, g_object_unref);
    }
    const std::string css = "window { background-color: " + colourText(colour) + "; }";
    gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()),
                                    nullptr);
  }
  if (view != nullptr) {
    // Scales 0 to 255 down to 0 to 1, fully opaque: 51 becomes 0.2.
    const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
    webkit_web_view_set_background_color(view, &rgba);
  }
}

void followPageBackground(GtkWindow* window, WebKitWebView* view, std::filesystem::path file) {
  // On the heap because the weak pointers and the signal need an address that does not move.
  auto follower = std::make_unique<Follower>();
  follower->file = std::move(file);
  follower->kept = readKeptBackground(follower->file);
  follower->window = window;
  g_object_add_weak_pointer(G_OBJECT(window), Follower::weak(&follower->window));
  follower->view = view;
  g_object_add_weak_pointer(G_OBJECT(view), Follower::weak(&follower->view));
  // Painted right away, without waiting for the page's first report.
  if (follower->kept) paintBackground(window, view, *follower->kept);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  // The registered name and the signal's detail must be the same, or the reports would not arrive.
  webkit_user_content_manager_register_script_message_handler(content, kPageBackgroundHandler);
  const std::string signal = std::string("script-message-received::") + kPageBackgroundHandler;
  // From here the signal's closure owns the follower and frees it when the handler is
  // disconnected.
  Follower* raw = follower.release();
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(onReport), raw,
      [](gpointer data, GClosure*) {
        std::unique_ptr<Follower>(static_cast<Follower*>(data)).reset();
      },
      static_cast<GConnectFlags>(0));
}

}  // namespace rivo::shell
