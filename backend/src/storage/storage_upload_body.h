#pragma once
// The bytes and content type of an upload. The client sends either the raw bytes with their
// Content-Type, or (for browser Blobs) a multipart/form-data body whose file part carries both.
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::backend {

struct UploadBody {
  std::string_view bytes;  // points into the request body
  std::string contentType;
};

// `contentType` is the request's Content-Type header; `body` must outlive the result.
Result<UploadBody> readUploadBody(std::string_view contentType, std::string_view body);

}  // namespace rivo::backend
