// libFuzzer target: an upload (first line the Content-Type header, the rest the body) must be read
// or refused cleanly, and the bytes read must lie inside the body. The part's type, when it parses
// as a media type, must write out in a form that parses back to itself and holds no comma.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "media_type.h"
#include "storage_upload_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string_view contentType = input.substr(0, newline);
  const std::string_view body =
      newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
  auto upload = rivo::backend::readUploadBody(contentType, body);
  if (!upload) return 0;
  const std::string_view bytes = upload.value().bytes;
  if (!bytes.empty() &&
      (bytes.data() < body.data() || bytes.data() + bytes.size() > body.data() + body.size())) {
    std::abort();
  }
  const auto type = rivo::backend::parseMediaType(upload.value().contentType);
  if (!type) return 0;
  const std::string written = type.value().text();
  const auto again = rivo::backend::parseMediaType(written);
  if (!again || again.value().text() != written || written.find(',') != std::string::npos)
    std::abort();
  return 0;
}
