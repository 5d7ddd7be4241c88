/*
 * Answers the app's page URLs from memory: the request's path is looked up in the asset table and
 * the bytes go back to WebKit as a stream with a status, a MIME type and headers. The table
 * travels as the raw user-data pointer of the scheme registration, so requests read one shared
 * table and own nothing of it. A failed lookup still gets a complete response with the error text
 * as its body, so the request is not left hanging.
 */
#include "page_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "rivo/shell/start_trace.h"

namespace rivo::shell {
namespace {

void answer(WebKitURISchemeRequest* request, int status, const std::string& contentType,
            std::vector<std::uint8_t> bytes) {
  // The GBytes takes the buffer over (no copy of the decompressed page) and frees it when WebKit
  // is done with the stream.
  using Buffer = std::vector<std::uint8_t>;
  auto owned = std::make_unique<Buffer>(std::move(bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { std::unique_ptr<Buffer>(static_cast<Buffer*>(data)).reset(); },
      owned.get());
  // Released only once the GBytes exists; from here its free function is the buffer's sole owner.
  owned.release();
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  const auto length = static_cast<gint64>(g_bytes_get_size(body));
  // The stream holds its own reference, so the local one can go once the length is read.
  g_bytes_unref(body);

  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), contentType.c_str());
  // The MIME type alone stays inside the engine; fetch() and the page see the header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", contentType.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(length).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void servePageRequest(WebKitURISchemeRequest* request, gpointer userData) {
  const auto& assets = *static_cast<const config::EmbeddedAssetTable*>(userData);
  const char* path = webkit_uri_scheme_request_get_path(request);
  traceStart("asset", path != nullptr ? path : "");
  auto asset = config::lookupPageAsset(assets, path != nullptr ? path : "");
  // Whatever made the lookup fail, the page sees 500; no 404 is sent from here.
  if (!asset.ok()) {
    const std::string& text = asset.error();
    answer(request, 500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()));
    return;
  }
  answer(request, 200, asset.value().contentType, std::move(asset.value().bytes));
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, const config::EmbeddedAssetTable& assets) {
  // The cast only fits the gpointer parameter: servePageRequest reads the table as const again.
  // The null destroy callback leaves the table with its owner.
  webkit_web_context_register_uri_scheme(context, kPageScheme, servePageRequest,
                                         const_cast<config::EmbeddedAssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

}  // namespace rivo::shell
