/*
 * Connects a WebKitGTK web view to the bridge pipeline. A call arrives either as a request on the
 * ipc scheme, whose path, headers and body become an IpcRequest, or as a string script message
 * handed over as it is. Both routes share one BridgeWiring and derive the caller's context from
 * the view's current address. Scheme answers go back through finishRequest, while the pipeline's
 * own scripts reach the page through ViewPage. wireBridge must run before the page loads, and the
 * view and pipeline must outlive the callbacks it registers.
 */
#include "webkit_ipc.h"

#include <libsoup/soup.h>

#include <cstdlib>
#include <cstring>

namespace rivo::bench {

namespace {

struct BridgeWiring {
  WebKitWebView* view;
  shell::ipc::Pipeline* pipeline;
  std::string appOrigin;
};

// Takes ownership of the heap-allocated function and frees it after the call. G_SOURCE_REMOVE is
// essential: a second run would use the freed pointer.
gboolean runTask(gpointer data) {
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
  (*task)();
  return G_SOURCE_REMOVE;
}

shell::ipc::CallContext contextOf(const BridgeWiring& wiring) {
  const char* uri = webkit_web_view_get_uri(wiring.view);
  std::string url = uri != nullptr ? uri : "";
  const bool local = url.rfind(wiring.appOrigin + "/", 0) == 0;
  return shell::ipc::CallContext{"main", "main", config::CallOrigin{local, url}};
}

// Reads in 16 KiB pieces until end of stream or an error; both end the loop, so an error yields
// the bytes read so far. No body stream gives an empty string.
std::string readBody(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string body;
  if (stream == nullptr) return body;
  char buffer[16384];
  while (true) {
    const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  g_object_unref(stream);
  return body;
}

// `out` must point to exactly this map type. A header that occurs twice keeps its last value.
void collectHeader(const char* name, const char* value, gpointer out) {
  (*static_cast<std::map<std::string, std::string>*>(out))[name] = value;
}

void onIpcRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto& wiring = *static_cast<BridgeWiring*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A CORS preflight carries no call, so it is answered here with just the headers and never
  // reaches the pipeline.
  if (method != nullptr && std::strcmp(method, "OPTIONS") == 0) {
    finishRequest(request, "text/plain", "", nullptr);
    return;
  }
  shell::ipc::IpcRequest call;
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Drops the leading slash and decodes the rest: /plugin%3Abench%7Cping becomes
  // plugin:bench|ping. An invalid escape makes GLib return null, which becomes an empty command.
  char* decoded = g_uri_unescape_string(path != nullptr && path[0] == '/' ? path + 1 : "", nullptr);
  call.command = decoded != nullptr ? decoded : "";
  g_free(decoded);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, collectHeader, &call.headers);
  }
  call.body = readBody(request);
  call.context = contextOf(wiring);
  // Keeps the request alive until the response callback has run, even if that is after this
  // handler returns. The callback drops this reference, so it must run exactly once.
  g_object_ref(request);
  wiring.pipeline->handlePost(std::move(call), [request](shell::ipc::IpcResponse response) {
    finishRequest(request, response.contentType, response.body, response.ok ? "ok" : "error");
    g_object_unref(request);
  });
}

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& wiring = *static_cast<BridgeWiring*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Messages that are not strings are dropped without an answer.
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  wiring.pipeline->handleScriptMessage(text, contextOf(wiring));
  g_free(text);
}

}  // namespace

void MainLoopApp::runOnMainThread(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // GLib passes a single pointer, so the function travels on the heap and runTask takes it over.
  // If the calling thread owns the default main context, the task runs inside this call; otherwise
  // the main loop picks it up later.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, runTask, owned.release(), nullptr);
}

void MainLoopApp::emit(std::string_view event, const shell::Json& payload) {
  if (pipeline != nullptr) pipeline->emit(event, payload);
}

void MainLoopApp::sendChannelMessage(std::uint32_t channelId, const shell::Json& message) {
  if (pipeline != nullptr) pipeline->sendChannelMessage(channelId, message);
}

void MainLoopApp::exit(int code) {
  // Ends the process at once with `code`; locals in main are not destroyed and the benchmark's own
  // exit code is not used.
  std::exit(code);
}

void ViewPage::evaluateScript(const std::string& script) {
  // No callback is given, so the script's result and any error it throws are not reported back.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void finishRequest(WebKitURISchemeRequest* request, const std::string& contentType,
                   const std::string& body, const char* shellResponse) {
  // Copies the body, so callers may pass a temporary or a string that dies before WebKit has read
  // the stream.
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
  soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
  // Without this header a cross-origin page cannot read Shell-Response, which tells success from
  // failure because the status is 200 in both cases.
  soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Shell-Response");
  // Lets the web view reuse a preflight answer for ten minutes instead of sending OPTIONS before
  // each call.
  soup_message_headers_append(headers, "Access-Control-Max-Age", "600");
  if (shellResponse != nullptr)
    soup_message_headers_append(headers, "Shell-Response", shellResponse);
  // The response takes ownership of `headers`, so they are not freed below, unlike the other three
  // objects.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void wireBridge(WebKitWebContext* context, WebKitUserContentManager* content, WebKitWebView* view,
                shell::ipc::Pipeline& pipeline, std::string appOrigin) {
  auto wiring = std::make_unique<BridgeWiring>(BridgeWiring{view, &pipeline, std::move(appOrigin)});
  BridgeWiring* raw = wiring.release();  // lives as long as the process, like the view
  const std::string scheme(shell::ipc::kIpcScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), onIpcRequest, raw, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // The page comes from another scheme, so its fetches to this one are cross-origin; marking it
  // secure as well avoids mixed-content blocking.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  const std::string handler(shell::ipc::kScriptMessageHandler);
  // Connected before the handler is registered, so no message can arrive without a listener.
  g_signal_connect(content, ("script-message-received::" + handler).c_str(),
                   G_CALLBACK(onScriptMessage), raw);
  webkit_user_content_manager_register_script_message_handler(content, handler.c_str());
}

}  // namespace rivo::bench
