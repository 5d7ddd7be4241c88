#pragma once
// Media types as HTTP writes them: type "/" subtype, then parameters of the form
// `; name=token` or `; name="quoted string"`, with optional blanks around each ";".
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rivo/result.h"

namespace rivo::backend {

inline constexpr std::size_t kMaxMediaTypeBytes = 255;

struct MediaType {
  std::string type;     // lower case
  std::string subtype;  // lower case
  // Names in lower case, values as given (quotes and escapes removed), in their order.
  std::vector<std::pair<std::string, std::string>> parameters;

  // "type/subtype", what a browser decides on.
  std::string essence() const { return type + "/" + subtype; }
  // The one written form: lower-case names, no blanks, a value quoted only when it must be.
  std::string text() const;
};

// The parsed type, or why `text` is none. Printable ASCII only, at most 255 bytes, and no comma
// anywhere, not even quoted: a browser reads a comma as a list of types and takes the last one.
Result<MediaType> parseMediaType(std::string_view text);
// A media type that may be stored and sent back as Content-Type.
bool isAcceptableMimeType(std::string_view type);

}  // namespace rivo::backend
