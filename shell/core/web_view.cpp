#include "web_view.h"

#include <memory>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"
#include "page_scheme.h"
#include "rivo/platform/xdg_dirs.h"

namespace rivo::shell {
namespace {

// Lives as long as the web view (freed with it through the "destroy" data).
struct PolicyState {
  std::function<void(const std::string&)> openExternally;
};

void handOff(const PolicyState& state, std::string_view uri) {
  if (state.openExternally) state.openExternally(std::string(uri));
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer userData) {
  const auto& state = *static_cast<const PolicyState*>(userData);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // engine default

  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;

  switch (decideNavigation(uri != nullptr ? uri : "", newWindow)) {
    case NavigationDecision::Allow:
      webkit_policy_decision_use(decision);
      return TRUE;
    case NavigationDecision::OpenExternally:
      // Only what the user asked for leaves the app; a page redirecting itself does not.
      if (newWindow || webkit_navigation_action_is_user_gesture(action)) handOff(state, uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case NavigationDecision::Refuse:
      webkit_policy_decision_ignore(decision);
      return TRUE;
  }
  return FALSE;
}

// A page asking for a new window gets none.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

GObjectPtr<WebKitWebContext> createContext(const WebViewOptions& options) {
  if (!options.dataFolders) return GObjectPtr<WebKitWebContext>(webkit_web_context_new());
  const std::string data = options.dataFolders->data.string();
  const std::string cache = options.dataFolders->cache.string();
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  return GObjectPtr<WebKitWebContext>(
      webkit_web_context_new_with_website_data_manager(manager.get()));
}

GObjectPtr<WebKitUserContentManager> createUserContent(const std::vector<std::string>& scripts) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // Only the app's own pages get the host's scripts.
  static const gchar* const kAllowList[] = {"rivo://localhost/*", nullptr};
  for (const std::string& source : scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllowList, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);
  }
  return content;
}

}  // namespace

std::optional<WebsiteDataFolders> websiteDataFoldersFor(const std::string& identifier) {
  const auto data = platform::dataHome();
  const auto cache = platform::cacheHome();
  if (!data || !cache || identifier.empty()) return std::nullopt;
  return WebsiteDataFolders{*data / identifier, *cache / identifier};
}

std::string pageUrlFor(const std::string& windowUrl) {
  std::string_view path = windowUrl;
  while (path.starts_with('/')) path.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(path);
}

WebKitWebView* createWebView(WebViewOptions options) {
  GObjectPtr<WebKitWebContext> context = createContext(options);
  if (options.assets != nullptr) registerPageScheme(context.get(), *options.assets);
  GObjectPtr<WebKitUserContentManager> content = createUserContent(options.initScripts);
  if (options.prepareEngine) options.prepareEngine(context.get(), content.get());

  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), options.developerExtras);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "user-content-manager", content.get(), "settings",
                                            settings.get(), nullptr));

  auto state = std::make_unique<PolicyState>(PolicyState{std::move(options.openExternally)});
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), state.get());
  g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
  g_object_set_data_full(G_OBJECT(view), "rivo-policy-state", state.release(), [](gpointer data) {
    std::unique_ptr<PolicyState>(static_cast<PolicyState*>(data)).reset();
  });
  return view;
}

}  // namespace rivo::shell
