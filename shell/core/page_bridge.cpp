/*
 * Carries calls from the page to the pipeline and its answers back. A POST to the "ipc" scheme
 * passes the checks in onIpcRequest(), becomes an IpcRequest and is answered through finish() once
 * the pipeline calls back; a script message goes to the pipeline as plain text with the same kind
 * of call context. Both paths depend on view_: prepareEngine() comes first, then attach(), and
 * until then, or after detach(), requests get 403 and scripts are dropped.
 */
#include "page_bridge.h"

#include <libsoup/soup.h>

#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"
#include "rivo/ascii.h"
#include "rivo/shell/navigation_policy.h"
#include "rivo/shell/start_trace.h"

namespace rivo::shell {
namespace {

constexpr const char* kIpcScheme = "ipc";
constexpr std::string_view kLabel = "main";

// Names are stored in lower case, so look them up that way. If a name occurs twice, the later
// value replaces the earlier one.
std::map<std::string, std::string> requestHeaders(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> headers;
  SoupMessageHeaders* soupHeaders = webkit_uri_scheme_request_get_http_headers(request);
  if (soupHeaders == nullptr) return headers;
  soup_message_headers_foreach(
      soupHeaders,
      [](const char* name, const char* value, gpointer data) {
        (*static_cast<std::map<std::string, std::string>*>(data))[ascii::toLower(name)] = value;
      },
      &headers);
  return headers;
}

// The engine hands POST bodies over in memory, so reading them here does not wait on anything.
Result<std::string> requestBody(WebKitURISchemeRequest* request) {
  // The returned stream is owned here. A request without a body has none, which counts as an empty
  // body and not as an error.
  GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  std::string body;
  if (!stream) return body;
  std::array<char, 65536> buffer{};
  for (;;) {
    GError* error = nullptr;
    // One read returns at most 65536 bytes, so a body of 150000 bytes takes at least three,
    // followed by one that returns 0 for the end.
    const gssize n =
        g_input_stream_read(stream.get(), buffer.data(), buffer.size(), nullptr, &error);
    if (n < 0) {
      // The text is copied first because g_clear_error() frees it.
      std::string message = error != nullptr ? error->message : "unreadable request body";
      g_clear_error(&error);
      return Error{message};
    }
    if (n == 0) break;
    body.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return body;
}

void addCorsHeaders(SoupMessageHeaders* headers) {
  // Only the app's own pages may read the answers.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              std::string(kAppOrigin).c_str());
  // Without this the page's script could not read Shell-Response, as the answer comes from another
  // origin than the page.
  soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Shell-Response");
  soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
  soup_message_headers_append(headers, "Access-Control-Allow-Headers",
                              "Content-Type, Shell-Callback, Shell-Error, Shell-Invoke-Key");
}

// Sends one complete answer, with the CORS headers on refusals too, so the page can read the
// reason. A null shellResponse leaves that header out, as for answers that do not come from the
// pipeline.
void finish(WebKitURISchemeRequest* request, guint status, const std::string& contentType,
            const std::string& body, const char* shellResponse) {
  // g_bytes_new() copies the body, so the engine can read the stream after the caller's string is
  // gone. The stream keeps its own reference to the bytes, which is why ours can be dropped at
  // once.
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", contentType.c_str());
  if (shellResponse != nullptr)
    soup_message_headers_append(headers, "Shell-Response", shellResponse);
  addCorsHeaders(headers);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The command is the URL path without its "/", percent-encoded by the page.
std::optional<std::string> commandOf(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == nullptr || path[0] != '/') return std::nullopt;
  // "/a%2Fb" gives the command "a/b". A broken escape or an encoded zero byte yields null, which
  // the caller answers with 400.
  char* decoded = g_uri_unescape_string(path + 1, nullptr);
  if (decoded == nullptr) return std::nullopt;
  std::string command(decoded);
  g_free(decoded);
  return command;
}

}  // namespace

PageBridge::PageBridge(AppHandle& app, ipc::PipelineOptions options)
    : pipeline_(app, *this, std::move(options)) {}

PageBridge::~PageBridge() = default;

void PageBridge::prepareEngine(WebKitWebContext* context, WebKitUserContentManager* content) {
  // The engine gets this object as a bare pointer, here and in the signal connection below, so the
  // bridge must outlive the use of both context and content manager.
  webkit_web_context_register_uri_scheme(context, kIpcScheme, onIpcRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure, so a secure page may call it; CORS-enabled, so the page's fetch reaches it at all.
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);

  const std::string handler(ipc::kScriptMessageHandler);
  webkit_user_content_manager_register_script_message_handler(content, handler.c_str());
  // The signal detail limits the callback to messages sent to this one handler.
  const std::string signal = "script-message-received::" + handler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(onScriptMessage), this);
}

ipc::CallContext PageBridge::callContext() const {
  // The calling page as the engine reports it: the view's current address.
  const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  ipc::CallContext context;
  context.windowLabel = std::string(kLabel);
  context.webviewLabel = std::string(kLabel);
  // Without a view or an address the URL is empty, which isAppOriginUri() rejects, so the call
  // counts as not local.
  context.origin.url = uri != nullptr ? uri : "";
  context.origin.local = isAppOriginUri(context.origin.url);
  return context;
}

void PageBridge::onIpcRequest(WebKitURISchemeRequest* request, gpointer self) {
  auto& bridge = *static_cast<PageBridge*>(self);
  // The null check comes first so that a request naming no view cannot match a bridge that has
  // none.
  if (bridge.view_ == nullptr || webkit_uri_scheme_request_get_web_view(request) != bridge.view_) {
    finish(request, 403, "text/plain", "unknown web view", nullptr);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view verb = method != nullptr ? method : "";
  // Answered before the command is looked at, since a preflight only asks whether the POST may be
  // sent.
  if (verb == "OPTIONS") {  // CORS preflight of the page's POST
    traceStart("ipc-preflight");
    finish(request, 204, "text/plain", "", nullptr);
    return;
  }
  if (verb != "POST") {
    finish(request, 405, "text/plain", "only POST is accepted", nullptr);
    return;
  }
  std::optional<std::string> command = commandOf(request);
  if (!command) {
    finish(request, 400, "text/plain", "malformed command name", nullptr);
    return;
  }
  Result<std::string> body = requestBody(request);
  if (!body.ok()) {
    finish(request, 400, "text/plain", body.error(), nullptr);
    return;
  }

  traceStart("ipc-in", *command);
  ipc::IpcRequest call;
  call.command = std::move(*command);
  call.body = std::move(body).value();
  call.headers = requestHeaders(request);
  // Taken on arrival, so a later navigation does not change which page the call is attributed to.
  call.context = bridge.callContext();

  // The request stays alive until the pipeline answers; a call it never answers (foreign key)
  // is released with the responder.
  g_object_ref(request);
  // Takes over the reference added above. Copies of the callback share it, and the last one to go
  // releases the request.
  auto held = std::shared_ptr<WebKitURISchemeRequest>(
      request, [](WebKitURISchemeRequest* r) { g_object_unref(r); });
  // Copied before the call is moved away below; with tracing off the string stays empty.
  const std::string traced = startTraceOn() ? call.command : std::string();
  bridge.pipeline_.handlePost(std::move(call), [held, traced](const ipc::IpcResponse& response) {
    traceStart("ipc-out", traced);
    const std::string shellResponse = response.shellResponseHeader();
    // Each pipeline answer goes out with status 200; the 4xx codes above belong to requests that
    // were turned away before reaching it.
    finish(held.get(), 200, response.contentType, response.body, shellResponse.c_str());
  });
}

void PageBridge::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
  auto& bridge = *static_cast<PageBridge*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Messages that are not strings are dropped without an answer.
  if (value == nullptr || !jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  const std::string message = text != nullptr ? text : "";
  // The engine returned a newly allocated string, already copied into message.
  g_free(text);
  bridge.pipeline_.handleScriptMessage(message, bridge.callContext());
}

void PageBridge::evaluateScript(const std::string& script) {
  // An answer or event that arrives after detach() ends here.
  if (view_ == nullptr) return;
  // No completion callback is passed, so neither a result nor a script error is reported back.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace rivo::shell
