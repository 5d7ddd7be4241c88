#pragma once
// Connects the page-to-host call pipeline to the web engine: the "ipc" scheme for POSTed calls,
// the script-message fallback channel, and script evaluation for answers, events and channels.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "rivo/result.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell {

class PageBridge final : public ipc::PageHost {
 public:
  PageBridge(AppHandle& app, ipc::PipelineOptions options);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  ~PageBridge() override;

  // The bridge scripts to inject first, with this run's invoke key written in.
  Result<std::vector<std::string>> initScripts() const { return pipeline_.initScripts(); }

  // Registers the scheme and the message channel; call before the view exists.
  void prepareEngine(WebKitWebContext* context, WebKitUserContentManager* content);
  // The view whose calls this bridge answers (the engine's requests name it).
  void attach(WebKitWebView* view) { view_ = view; }
  void detach() { view_ = nullptr; }

  ipc::Pipeline& pipeline() { return pipeline_; }

  // ipc::PageHost
  void evaluateScript(const std::string& script) override;

 private:
  static void onIpcRequest(WebKitURISchemeRequest* request, gpointer self);
  static void onScriptMessage(WebKitUserContentManager* content, WebKitJavascriptResult* result,
                              gpointer self);
  ipc::CallContext callContext() const;

  WebKitWebView* view_ = nullptr;
  ipc::Pipeline pipeline_;
};

}  // namespace rivo::shell
