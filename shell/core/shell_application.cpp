/*
 * Carries the application from plugin start to process end. The start-up steps build on each
 * other: plugins are initialised, the bridge is assembled from modules and plugins, the window and
 * view are made around it, and only then is the page requested. Other threads reach the page
 * through an atomic bridge pointer or queue work for the main loop, because the widget pointers
 * have no lock. The end comes through the last window's destroy handler, which leaves the loop, or
 * through exit(), which runs the exit hooks and ends the process itself.
 */
#include "shell_application.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "main_window.h"
#include "rivo/shell/ipc_scripts.h"
#include "rivo/shell/modules/built_in_modules.h"
#include "rivo/shell/start_trace.h"
#include "view_trace.h"
#include "web_view.h"
#include "window_background.h"

namespace rivo::shell {

// Records the constructing thread as the main one; onMainThread() compares against it. The modules
// receive *this, so they are made in the body, when all members are initialised.
ShellApplication::ShellApplication(ApplicationBuilder builder, config::GeneratedContext context)
    : context_(std::move(context)),
      arguments_(builder.arguments()),
      dispatcher_(builder.invokeHandler()),
      setup_(builder.setupHook()),
      mainThread_(std::this_thread::get_id()) {
  modules_ = modules::makeBuiltInModules(*this);
  plugins_ = builder.takePlugins();
}

Status ShellApplication::initializePlugins() {
  for (const std::unique_ptr<Plugin>& plugin : plugins_) {
    const std::string name(plugin->name());
    const auto entry = context_.appConfig.plugins.find(name);
    // A plugin without an entry in the configuration gets a JSON null, not an empty object.
    // Static, so the reference passed on stays valid after the loop.
    static const nlohmann::json kNoSettings;
    // Counted before the call, so a plugin whose initialise fails still gets its exit hook. If the
    // second of three fails, the count is 2 and runExitHooks visits indexes 0 and 1.
    ++startedPlugins_;
    Status status = plugin->initialize(
        *this, entry != context_.appConfig.plugins.end() ? entry->second : kNoSettings);
    if (!status.ok()) return Error{"plugin " + name + ": " + status.error()};
  }
  return okStatus();
}

std::vector<std::string> ShellApplication::collectInitScripts() const {
  std::vector<std::string> scripts;
  for (const std::unique_ptr<Plugin>& plugin : plugins_) {
    for (std::string& script : plugin->initScripts()) scripts.push_back(std::move(script));
  }
  return scripts;
}

Status ShellApplication::createBridge() {
  ipc::PipelineOptions options;
  options.appCommands = dispatcher_;
  // A plugin of the application registered under a built-in module's name takes its place.
  for (const std::unique_ptr<Plugin>& module : modules_) options.plugins.push_back(module.get());
  for (const std::unique_ptr<Plugin>& plugin : plugins_) options.plugins.push_back(plugin.get());
  // Reads the permissions anew on each call through `this`; nothing is copied into the bridge.
  options.isAllowed = [this](std::string_view command, std::string_view windowLabel,
                             std::string_view webviewLabel, const config::CallOrigin& origin) {
    return config::isCommandAllowed(context_.permissions, command, windowLabel, webviewLabel,
                                    origin);
  };
  bridge_ = std::make_unique<PageBridge>(*this, std::move(options));
  // Published only when the bridge is fully built. Until then emit and the channel calls do
  // nothing and runBlocking runs its task inline. Closing the window does not clear it: bridge_
  // keeps the object alive.
  liveBridge_.store(bridge_.get());
  return okStatus();
}

Status ShellApplication::createMainWindow() {
  const auto& windows = context_.appConfig.windows;
  const config::WindowSettings* settings = nullptr;
  // The loop does not stop at a match, so the last fitting entry wins. The pointer goes into the
  // configuration's own list and is kept in mainSettings_, so that list must not change
  // afterwards.
  for (const auto& window : windows) {
    if (window.label == "main" && window.create) settings = &window;
  }
  if (settings == nullptr) return Error{"no window \"main\" is configured"};
  if (!context_.assets) return Error{"the configuration carries no asset table"};

  if (Status status = createBridge(); !status.ok()) return status;
  Result<std::vector<std::string>> bridgeScripts = bridge_->initScripts();
  if (!bridgeScripts.ok()) return Error{"page bridge: " + bridgeScripts.error()};
  traceStart("bridge-ready");

  WebViewOptions options;
  options.dataFolders = websiteDataFoldersFor(context_.appConfig.identifier);
  options.assets = context_.assets.get();
  // The bridge first: the plugins' scripts (the opener's link clicks) call through it.
  options.initScripts = std::move(bridgeScripts).value();
  for (std::string& script : collectInitScripts()) options.initScripts.push_back(std::move(script));
  // A copy, because options is moved into createWebView while the folders are still needed for the
  // background file.
  const std::optional<WebsiteDataFolders> dataFolders = options.dataFolders;
  if (dataFolders) options.initScripts.emplace_back(ipc::pageBackgroundScript());
  // Called from within createWebView, before the view exists, so the bridge must already be there.
  options.prepareEngine = [this](WebKitWebContext* engine, WebKitUserContentManager* content) {
    bridge_->prepareEngine(engine, content);
  };
  options.developerExtras = developerExtras();
  options.openExternally = [this](const std::string& uri) { openExternally(uri); };

  mainSettings_ = settings;
  mainWindow_ = rivo::shell::createMainWindow(*settings, context_.defaultWindowIcon);
  traceStart("main-window-created");
  webView_ = createWebView(std::move(options));
  traceStart("web-view-created");
  traceViewStart(webView_);
  // The bridge and the background follower are connected before the load starts, so that nothing
  // the page sends early is missed.
  bridge_->attach(webView_);
  if (dataFolders)
    followPageBackground(mainWindow_, webView_, dataFolders->data / kPageBackgroundFile);
  // Packed from the end and expanding: the page fills what a menu bar, packed from the start,
  // leaves over.
  gtk_box_pack_end(contentBoxOf(mainWindow_), GTK_WIDGET(webView_), TRUE, TRUE, 0);
  // Pairs with the one decrement in onWindowDestroyed; both lines must stay together or the loop
  // ends too early or not at all.
  ++openWindows_;
  g_signal_connect(mainWindow_, "destroy", G_CALLBACK(onWindowDestroyed), this);

  webkit_web_view_load_uri(webView_, pageUrlFor(settings->url).c_str());
  traceStart("page-requested");
  showMainWindow(mainWindow_, *settings);
  traceStart("window-shown");
  return okStatus();
}

Status ShellApplication::runSetupHook() {
  if (!setup_) return okStatus();
  return setup_(*this);
}

void ShellApplication::runEventLoop() {
  // Without an open window no destroy handler would come to call gtk_main_quit, and the loop would
  // run forever.
  if (openWindows_ > 0) gtk_main();
}

void ShellApplication::onWindowDestroyed(GtkWidget* widget, gpointer self) {
  auto* app = static_cast<ShellApplication*>(self);
  // Cleared at once, so that window(), webView(), setMenuBar() and a late revealMainWindow() see
  // null instead of a destroyed widget.
  if (GTK_WINDOW(widget) == app->mainWindow_) {
    app->mainWindow_ = nullptr;
    app->webView_ = nullptr;
    // Gives back the reference setMenuBar took; the box's own reference is separate.
    if (app->menuBar_ != nullptr) g_object_unref(app->menuBar_);
    app->menuBar_ = nullptr;
    if (app->bridge_) app->bridge_->detach();
  }
  if (--app->openWindows_ == 0) gtk_main_quit();
}

void ShellApplication::runExitHooks() {
  if (exitHooksRan_) return;
  // Set before the hooks run, so a hook that calls exit() does not start them a second time.
  exitHooksRan_ = true;
  // Plugins first, then the built-in modules, so a plugin's hook runs before any module's. Plugins
  // that were never started are passed over; modules are not counted and get their hook
  // regardless.
  for (std::size_t i = 0; i < startedPlugins_ && i < plugins_.size(); ++i)
    plugins_[i]->onExit(*this);
  for (const std::unique_ptr<Plugin>& module : modules_) module->onExit(*this);
}

// Always queues, even on the main thread, so there the task never runs before the caller has
// returned to the loop. The source owns the heap copy of the task.
void ShellApplication::runOnMainThread(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // Idle sources of one priority run in the order they were added.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // One run only: removing the source also triggers the destroy callback that frees the
        // task.
        return G_SOURCE_REMOVE;
      },
      owned.release(),
      [](gpointer data) {
        std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)).reset();
      });
}

// Without a bridge the task runs on the calling thread and is finished on return; with one it is
// handed to the pipeline.
void ShellApplication::runBlocking(std::function<void()> task) {
  if (PageBridge* bridge = liveBridge_.load())
    return bridge->pipeline().runBlocking(std::move(task));
  task();
}

void ShellApplication::emit(std::string_view event, const Json& payload) {
  // Before the page exists nobody listens yet.
  if (PageBridge* bridge = liveBridge_.load()) bridge->pipeline().emit(event, payload);
}

void ShellApplication::sendChannelMessage(std::uint32_t channelId, const Json& message) {
  if (PageBridge* bridge = liveBridge_.load())
    bridge->pipeline().sendChannelMessage(channelId, message);
}

void ShellApplication::closeChannel(std::uint32_t channelId) {
  if (PageBridge* bridge = liveBridge_.load()) bridge->pipeline().closeChannel(channelId);
}

void ShellApplication::setActivationToken(std::string token) {
  activationToken_ = std::move(token);
}

void ShellApplication::revealMainWindow() {
  const auto reveal = [this] {
    // Taken and emptied before the window is looked at, so a token serves one reveal at most, even
    // when the window is gone or hidden and nothing is raised. Reading it inside the lambda keeps
    // it on the main thread.
    const std::string token = std::exchange(activationToken_, {});
    if (mainWindow_ == nullptr || !gtk_widget_get_visible(GTK_WIDGET(mainWindow_))) return;
    gtk_window_deiconify(mainWindow_);
    // The token of the start that asked for us lets the desktop raise the window although the
    // user's last input went to another program.
    if (!token.empty()) gtk_window_set_startup_id(mainWindow_, token.c_str());
    gtk_window_present_with_time(mainWindow_, timestampOfActivationToken(token));
    // Out to the display now, before the second start hears that it was handled.
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(mainWindow_)));
  };
  if (onMainThread()) return reveal();
  runOnMainThread(reveal);
}

void ShellApplication::openExternally(const std::string& uri) {
  // The opener applies its own URL scope; launching a program may block, so it goes to the pool.
  Plugin* opener = nullptr;
  // Searches only the application's plugins, not the built-in modules; without an opener the link
  // is dropped.
  for (const std::unique_ptr<Plugin>& plugin : plugins_) {
    if (plugin->name() == "opener") opener = plugin.get();
  }
  if (opener == nullptr) return;
  // The URI is captured by value because the task may outlive the caller's string. The result is
  // discarded, so a refused or failed launch is not reported here.
  runBlocking([this, opener, uri] { (void)opener->invoke(*this, "open_url", Json{{"url", uri}}); });
}

GtkWindow* ShellApplication::window(std::string_view label) {
  return label == "main" ? mainWindow_ : nullptr;
}

WebKitWebView* ShellApplication::webView(std::string_view label) {
  return label == "main" ? webView_ : nullptr;
}

const config::WindowSettings* ShellApplication::windowSettings(std::string_view label) const {
  // mainSettings_ stays set after the window closes, so the window pointer decides whether there
  // is anything to return.
  return label == "main" && mainWindow_ != nullptr ? mainSettings_ : nullptr;
}

void ShellApplication::setMenuBar(std::string_view label, GtkWidget* menuBar) {
  // Passing the current bar again must change nothing: removing it and dropping our reference
  // could free the very widget about to be packed.
  if (label != "main" || mainWindow_ == nullptr || menuBar == menuBar_) return;
  GtkBox* box = contentBoxOf(mainWindow_);
  if (menuBar_ != nullptr) {
    gtk_container_remove(GTK_CONTAINER(box), menuBar_);
    g_object_unref(menuBar_);
    menuBar_ = nullptr;
  }
  // A null bar means removal only.
  if (menuBar == nullptr) return;
  // Turns the floating reference into one we own; the box adds its own when packing. That is why
  // removal above needs both the container call and the unref.
  menuBar_ = GTK_WIDGET(g_object_ref_sink(menuBar));
  gtk_box_pack_start(box, menuBar_, FALSE, FALSE, 0);
  gtk_widget_show_all(menuBar_);
}

// Fixed at build time: the web inspector is there only in builds without NDEBUG.
bool ShellApplication::developerExtras() const {
#ifndef NDEBUG
  return true;
#else
  return false;
#endif
}

void ShellApplication::exit(int code) {
  if (onMainThread()) {
    runExitHooks();
    endProcess(code);
  }
  // The hooks must run on the main thread, so a worker queues them and never returns. pause()
  // comes back after a handled signal, hence the endless loop around it.
  runOnMainThread([this, code] {
    runExitHooks();
    endProcess(code);
  });
  // The calling worker waits for the main thread to end the process.
  for (;;) pause();
}

// The last marker counts. For "host-42_TIME1234" it is found at 7, the digits start at 12 and the
// result is 1234. "_TIME12x" stops before the end, "_TIME" has no digits and a number above
// 4294967295 overflows: all three give GDK_CURRENT_TIME.
guint32 timestampOfActivationToken(std::string_view token) {
  const auto at = token.rfind("_TIME");
  if (at == std::string_view::npos) return GDK_CURRENT_TIME;
  const std::string_view digits = token.substr(at + 5);
  guint32 time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return GDK_CURRENT_TIME;
  return time;
}

void endProcess(int code) {
  // _Exit flushes nothing and skips static destructors and atexit handlers, so buffered output
  // would be lost without this.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace rivo::shell
