/*
 * Builds the web view in a fixed order: context, page scheme, injected scripts, the caller's own
 * engine set-up, settings, and last the view, which takes all of them at construction. From then
 * on signal handlers decide what the page may do: where it navigates, whether a window opens and
 * whether it may record. They share one small state object that the view owns, and
 * setMicrophoneAllowed changes that same object later.
 */
#include "web_view.h"

#include <memory>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"
#include "page_context_menu.h"
#include "page_scheme.h"
#include "rivo/platform/xdg_dirs.h"
#include "rivo/shell/start_trace.h"

namespace rivo::shell {
namespace {

// Lives as long as the web view (freed with it through the "destroy" data).
struct PolicyState {
  std::function<void(const std::string&)> openExternally;
  bool microphoneAllowed = true;
};

constexpr const char* kPolicyStateKey = "rivo-policy-state";

// Without a receiver the link is dropped; the view stays where it is either way.
void handOff(const PolicyState& state, std::string_view uri) {
  if (state.openExternally) state.openExternally(std::string(uri));
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer userData) {
  const auto& state = *static_cast<const PolicyState*>(userData);
  // Must come before the cast below: a response decision is not a navigation decision and carries
  // no action.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // engine default

  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;

  // Returning TRUE tells WebKit the decision is made, so each branch must call use or ignore on it
  // first.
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

// Audio capture alone counts as the microphone; a request that also wants the camera or the screen
// is something else.
PermissionKind permissionKindOf(WebKitPermissionRequest* request) {
  // Checked before the cast. Geolocation or notification requests, for example, end here as Other.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return PermissionKind::Other;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const bool audioOnly = webkit_user_media_permission_is_for_audio_device(media) != FALSE &&
                         webkit_user_media_permission_is_for_video_device(media) == FALSE &&
                         webkit_user_media_permission_is_for_display_device(media) == FALSE;
  return audioOnly ? PermissionKind::Microphone : PermissionKind::Other;
}

// Every request is answered here, so the engine never asks the user or falls back to a default.
gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                             gpointer userData) {
  const auto& state = *static_cast<const PolicyState*>(userData);
  const char* uri = webkit_web_view_get_uri(view);
  // Judged by the page shown at the moment of the request, with no address counting as an empty
  // one. The flag is read each time, so a change applies from the next request without a reload.
  if (grantsPermission(permissionKindOf(request), uri != nullptr ? uri : "",
                       state.microphoneAllowed)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// Voice notes record through the engine's media recorder, which WebKitGTK may ship switched off.
void enableMediaRecorder(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    // An engine that lists no such feature is left as it is. The feature belongs to the list, so
    // the list is released only after the loop.
    if (g_strcmp0(webkit_feature_get_identifier(feature), "MediaRecorder") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
}

// A page asking for a new window gets none.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // Null tells WebKit that no view was created. This is the second barrier: onDecidePolicy sees
  // new-window targets on their own path.
  return nullptr;
}

GObjectPtr<WebKitWebContext> createContext(const WebViewOptions& options) {
  // Without folders the engine chooses its own places. Otherwise the context keeps its own
  // reference to the data manager, so the local one may end with this function.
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
  // Added in list order, which is the order they run in, so a script may rely on those before it.
  // Embedded frames get none of them. The manager keeps its own reference to each script, hence
  // the unref.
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
  // An empty identifier would name the base folder itself, which other programs share. Both
  // folders must resolve: with /data and /cache as bases, "app" gives /data/app and /cache/app,
  // but one missing base gives nothing at all.
  if (!data || !cache || identifier.empty()) return std::nullopt;
  return WebsiteDataFolders{*data / identifier, *cache / identifier};
}

std::string pageUrlFor(const std::string& windowUrl) {
  // Strips all leading slashes before adding exactly one: "index.html", "/index.html" and
  // "//index.html" give the same URL, and an empty setting gives the origin followed by "/".
  std::string_view path = windowUrl;
  while (path.starts_with('/')) path.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(path);
}

WebKitWebView* createWebView(WebViewOptions options) {
  GObjectPtr<WebKitWebContext> context = createContext(options);
  // The table is passed on as a reference and not copied, so it must outlive the context.
  if (options.assets != nullptr) registerPageScheme(context.get(), *options.assets);
  GObjectPtr<WebKitUserContentManager> content = createUserContent(options.initScripts);
  // The last chance to add schemes and message handlers before the view takes the context and
  // content manager.
  if (options.prepareEngine) options.prepareEngine(context.get(), content.get());
  traceStart("engine-prepared");

  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), options.developerExtras);
  // Scripts cannot open windows without a user gesture; attempts that have one still pass through
  // onDecidePolicy.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // The microphone for voice notes; what may use it is decided per request below.
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
  enableMediaRecorder(settings.get());
  traceStart("view-settings");

  // Context and content manager can be set only at construction. The view takes its own
  // references, so the local pointers may let go on return; the view itself is returned floating.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "user-content-manager", content.get(), "settings",
                                            settings.get(), nullptr));

  // The microphone flag keeps its default, so recording is allowed until setMicrophoneAllowed says
  // otherwise.
  auto state = std::make_unique<PolicyState>(PolicyState{std::move(options.openExternally)});
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), state.get());
  g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), state.get());
  trimContextMenusOf(view);
  // The handlers above hold only the raw pointer; here the view becomes the owner and frees the
  // state with itself. The key is also how setMicrophoneAllowed finds it.
  g_object_set_data_full(G_OBJECT(view), kPolicyStateKey, state.release(), [](gpointer data) {
    std::unique_ptr<PolicyState>(static_cast<PolicyState*>(data)).reset();
  });
  return view;
}

void setMicrophoneAllowed(WebKitWebView* view, bool allowed) {
  auto* state = static_cast<PolicyState*>(g_object_get_data(G_OBJECT(view), kPolicyStateKey));
  // A view not made by createWebView has no state and is left alone. Only the flag changes: it is
  // read when permission is requested, so this does not end a recording already granted.
  if (state != nullptr) state->microphoneAllowed = allowed;
}

}  // namespace rivo::shell
