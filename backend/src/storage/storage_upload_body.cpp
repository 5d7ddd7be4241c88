/*
 * Picks the bytes and content type out of an upload's request body. The media type of the request
 * header decides the path: multipart/form-data is split at its boundary and one part is chosen,
 * while other types pass the whole body through with the header as its type. Part data stays a
 * view into the request body, so nothing large is copied, and the body has to stay alive as long
 * as the result is used.
 */
#include "storage_upload_body.h"

#include <algorithm>
#include <optional>

#include "rivo/ascii.h"

namespace rivo::backend {
namespace {

constexpr std::string_view kDefaultType = "application/octet-stream";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value of parameter `key` of a header such as `form-data; name="x"; filename="y"`.
std::optional<std::string> headerParameter(std::string_view header, std::string_view key) {
  const std::size_t n = header.size();
  // A header without ";" makes this npos, which is not below n, so the loop is skipped and the
  // result is nullopt.
  std::size_t i = header.find(';');
  while (i < n) {
    ++i;  // past the ";"
    const std::size_t nameStart = i;
    while (i < n && header[i] != '=' && header[i] != ';') ++i;
    const std::string name = ascii::toLower(trim(header.substr(nameStart, i - nameStart)));
    // A parameter without "=" has no value and is passed over; i rests on the ";" that the next
    // round steps past.
    if (i >= n || header[i] == ';') continue;
    ++i;  // past the "="
    while (i < n && (header[i] == ' ' || header[i] == '\t')) ++i;
    std::string value;
    if (i < n && header[i] == '"') {
      for (++i; i < n && header[i] != '"'; ++i) {
        // A backslash stands for the character after it, so \" adds a quote to the value instead
        // of ending it.
        if (header[i] == '\\' && i + 1 < n) ++i;
        value += header[i];
      }
      while (i < n && header[i] != ';') ++i;
    } else {
      const std::size_t valueStart = i;
      while (i < n && header[i] != ';') ++i;
      value = std::string(trim(header.substr(valueStart, i - valueStart)));
    }
    // The name was lowercased above, so `key` must be given in lower case; the first match wins.
    if (name == key) return value;
  }
  return std::nullopt;
}

struct Part {
  std::string name;
  bool hasFileName = false;
  std::string contentType;
  std::string_view data;
};

// Header names match in any case and unknown ones are ignored. A part without a
// Content-Disposition keeps an empty name, which makes it a candidate for the unnamed part in
// readMultipart.
Result<Part> readPartHeaders(std::string_view headers, std::string_view data) {
  Part part;
  part.data = data;
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find("\r\n", start);
    if (end == std::string_view::npos) end = headers.size();
    const std::string_view line = headers.substr(start, end - start);
    start = end + 2;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Error{"a part header has no \":\""};
    const std::string field = ascii::toLower(trim(line.substr(0, colon)));
    const std::string_view value = trim(line.substr(colon + 1));
    if (field == "content-disposition") {
      part.name = headerParameter(value, "name").value_or("");
      part.hasFileName = headerParameter(value, "filename").has_value();
    } else if (field == "content-type") {
      part.contentType = std::string(value);
    }
  }
  return part;
}

Result<UploadBody> readMultipart(std::string_view contentType, std::string_view body) {
  const auto boundary = headerParameter(contentType, "boundary");
  if (!boundary || boundary->empty() || boundary->size() > 200)
    return Error{"the multipart body has no boundary"};
  const std::string delimiter = "--" + *boundary;
  // Searching rather than expecting the delimiter at 0 skips any preamble.
  std::size_t pos = body.find(delimiter);
  if (pos == std::string_view::npos) return Error{"the multipart body has no parts"};
  std::optional<Part> file;
  std::optional<Part> unnamed;
  while (true) {
    // At the top of each round pos is at the start of a delimiter. With boundary "b" and the body
    // "--b\r\nH: v\r\n\r\nhi\r\n--b--", pos goes 0, 3, 5; the data is 13 to 15, and pos becomes 17
    // for the closing delimiter.
    pos += delimiter.size();
    if (body.substr(pos, 2) == "--") break;  // the closing delimiter
    if (body.substr(pos, 2) != "\r\n") return Error{"a multipart delimiter is malformed"};
    pos += 2;
    const std::size_t headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string_view::npos) return Error{"a part has no end of headers"};
    const std::size_t dataStart = headersEnd + 4;
    // The line break before a delimiter belongs to the delimiter, so it is left out of the data.
    const std::size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos) return Error{"the multipart body is cut off"};
    auto part = readPartHeaders(body.substr(pos, headersEnd - pos),
                                body.substr(dataStart, next - dataStart));
    if (!part) return Error{part.error()};
    if (part.value().hasFileName && !file) file = part.value();
    if (part.value().name.empty() && !unnamed) unnamed = part.value();
    pos = next + 2;
  }
  // A part with a file name wins over an unnamed one wherever it stands; named fields without a
  // file name are never chosen.
  const std::optional<Part>& chosen = file ? file : unnamed;
  if (!chosen) return Error{"the multipart body has no file part"};
  return UploadBody{chosen->data,
                    chosen->contentType.empty() ? std::string(kDefaultType) : chosen->contentType};
}

}  // namespace

Result<UploadBody> readUploadBody(std::string_view contentType, std::string_view body) {
  const std::string type = ascii::toLower(trim(contentType.substr(0, contentType.find(';'))));
  if (type == "multipart/form-data") return readMultipart(contentType, body);
  return UploadBody{
      body, contentType.empty() ? std::string(kDefaultType) : std::string(trim(contentType))};
}

}  // namespace rivo::backend
