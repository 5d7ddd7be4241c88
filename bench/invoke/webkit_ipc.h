#pragma once
// Minimal WebKitGTK glue for the bridge pipeline, for the benchmark: the ipc scheme handler, the
// script-message fallback and a main-loop AppHandle. The application's own wiring lives in the
// shell; this one carries only what a single bench web view needs.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "rivo/shell/ipc.h"

namespace rivo::bench {

class MainLoopApp : public shell::AppHandle {
 public:
  const config::GeneratedContext& context() const override { return context_; }
  void runOnMainThread(std::function<void()> task) override;
  void emit(std::string_view event, const shell::Json& payload) override;
  void sendChannelMessage(std::uint32_t channelId, const shell::Json& message) override;
  void revealMainWindow() override {}
  [[noreturn]] void exit(int code) override;

  shell::ipc::Pipeline* pipeline = nullptr;

 private:
  config::GeneratedContext context_;
};

class ViewPage : public shell::ipc::PageHost {
 public:
  explicit ViewPage(WebKitWebView* view) : view_(view) {}
  void evaluateScript(const std::string& script) override;

 private:
  WebKitWebView* view_;
};

// Registers the ipc scheme on `context` and the fallback message handler on `content`; calls go to
// `pipeline` as coming from the window and web view "main" of `appOrigin` pages.
void wireBridge(WebKitWebContext* context, WebKitUserContentManager* content, WebKitWebView* view,
                shell::ipc::Pipeline& pipeline, std::string appOrigin);

// Finishes `request` with status 200, `contentType`, `body` and the CORS headers the bridge needs.
void finishRequest(WebKitURISchemeRequest* request, const std::string& contentType,
                   const std::string& body, const char* shellResponse);

}  // namespace rivo::bench
