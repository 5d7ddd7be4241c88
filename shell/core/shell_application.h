#pragma once
// The running application over GTK: owns the configuration record, the built-in modules and the
// plugins, the window "main" and its web view, and is the AppHandle the plugins and commands talk
// to.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "page_bridge.h"
#include "rivo/config/generated_context.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/application_builder.h"
#include "rivo/shell/modules/window_host.h"

namespace rivo::shell {

class ShellApplication final : public AppHandle, public modules::WindowHost {
 public:
  // Call on the thread that will run the event loop. Touches no toolkit state, so it may run
  // before the display is opened.
  ShellApplication(ApplicationBuilder builder, config::GeneratedContext context);
  ShellApplication(const ShellApplication&) = delete;
  ShellApplication& operator=(const ShellApplication&) = delete;
  ~ShellApplication() override = default;

  // The start-up steps, in the order build-and-run calls them. The plugins are initialised
  // before the display is opened (a second start hands over and exits without one).
  Status initializePlugins();
  Status createMainWindow();
  Status runSetupHook();
  // Runs until the last window was closed.
  void runEventLoop();
  // Every initialised plugin's exit hook, once, on the main thread.
  void runExitHooks();

  WebKitWebView* webView() const { return webView_; }
  GtkWindow* mainWindow() const { return mainWindow_; }

  // AppHandle
  const config::GeneratedContext& context() const override { return context_; }
  const std::vector<std::string>& arguments() const override { return arguments_; }
  void runOnMainThread(std::function<void()> task) override;
  void runBlocking(std::function<void()> task) override;
  void emit(std::string_view event, const Json& payload) override;
  void sendChannelMessage(std::uint32_t channelId, const Json& message) override;
  void closeChannel(std::uint32_t channelId) override;
  void revealMainWindow() override;
  void setActivationToken(std::string token) override;
  [[noreturn]] void exit(int code) override;

  // modules::WindowHost
  GtkWindow* window(std::string_view label) override;
  WebKitWebView* webView(std::string_view label) override;
  const config::WindowSettings* windowSettings(std::string_view label) const override;
  void setMenuBar(std::string_view label, GtkWidget* menuBar) override;
  bool developerExtras() const override;

 private:
  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
  std::vector<std::string> collectInitScripts() const;
  void openExternally(const std::string& uri);
  static void onWindowDestroyed(GtkWidget* widget, gpointer self);

  Status createBridge();

  config::GeneratedContext context_;
  std::vector<std::string> arguments_;
  // The shell's built-in modules, then the application's plugins in registration order.
  std::vector<std::unique_ptr<Plugin>> modules_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  AppCommandDispatcher dispatcher_;
  SetupHook setup_;
  std::thread::id mainThread_;
  std::size_t startedPlugins_ = 0;  // plugins whose initialise ran (their exit hooks are due)
  bool exitHooksRan_ = false;
  int openWindows_ = 0;
  const config::WindowSettings* mainSettings_ = nullptr;
  GtkWindow* mainWindow_ = nullptr;
  WebKitWebView* webView_ = nullptr;
  GtkWidget* menuBar_ = nullptr;
  std::string activationToken_;  // main thread only
  std::unique_ptr<PageBridge> bridge_;
  // Read from any thread (emit, channel messages); set once on the main thread.
  std::atomic<PageBridge*> liveBridge_{nullptr};
};

// Flushes the standard streams and ends the process at once (the exit hooks already ran; the
// toolkit's and engine's objects are not torn down).
[[noreturn]] void endProcess(int code);

// The X11 user time carried by a startup notification id ("…_TIME<n>"), else GDK_CURRENT_TIME.
guint32 timestampOfActivationToken(std::string_view token);

}  // namespace rivo::shell
