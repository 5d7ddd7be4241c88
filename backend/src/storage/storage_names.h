#pragma once
// The texts derived from object names: the decoded path and the Content-Disposition of a served
// file.
#include <optional>
#include <string>
#include <string_view>

#include "media_type.h"
#include "object_names.h"

namespace rivo::backend {

// Decodes the %XX escapes of a request path. A "%" without two hex digits stays as it is, as URL
// parsers do: the client sends names unescaped, so "100%.pdf" arrives like that.
std::string decodePathEscapes(std::string_view path);

// `inline` with the last segment of the name, as plain ASCII and as RFC 5987 UTF-8.
std::string inlineDisposition(std::string_view name);
// The same as `attachment`: the browser saves the file instead of showing it.
std::string attachmentDisposition(std::string_view name);

// Whether a type is shown in the browser on the gateway's origin: images other than SVG, PDF,
// plain text, audio and video. Everything else (HTML, SVG, scripts, …) is downloaded, and so is
// a text that does not parse as a media type.
bool isInlineSafeType(const MediaType& type);
bool isInlineSafeType(std::string_view storedType);

// How a stored object goes out on its signed address, decided from its parsed type. A stored
// type that does not parse (kept from before types were checked) goes out as a download of
// application/octet-stream.
struct ServedType {
  std::string contentType;
  bool shownInline = false;
  // Whether it gets a Content-Security-Policy that lets nothing run or load; only PDF goes
  // without, its viewer must run.
  bool sandboxed = true;
};
ServedType servedType(std::string_view storedType);

}  // namespace rivo::backend
