#pragma once
// Requests to the analysis service and its refusals: the availability ping {"ping": true}, or an
// analysis {workspace_id, text, files: [{path, name, mimeType, kind}], context, now, timezone}.
// Every refusal is a JSON object whose "error" holds one of the codes the page knows.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_types.h"
#include "rivo/result.h"

namespace rivo::backend {

inline constexpr const char* kCapturePath = "/api/public/capture-process";

struct CaptureFileRef {
  std::string path;
  std::string name;
  std::string mimeType;
  std::string kind;  // "audio" or "document"
};

struct CaptureRequest {
  bool ping = false;
  std::string workspaceId;  // lower case
  std::string text;
  std::vector<CaptureFileRef> files;
};

struct CaptureRefusal {
  int status = 400;
  std::string code;  // BAD_REQUEST, UNAUTHORIZED, FORBIDDEN, EMPTY_INPUT, FILE_NOT_FOUND, …
  std::string message;
};

// The request, or BAD_REQUEST naming what is wrong with its shape.
Result<CaptureRequest, CaptureRefusal> parseCaptureRequest(std::string_view body);

// A text without anything but blanks, tabs and line breaks.
bool isBlankText(std::string_view text);

HttpResponse captureRefusalResponse(const CaptureRefusal& refusal);

namespace capture_refusals {
CaptureRefusal badRequest(std::string message);
CaptureRefusal unauthorized(std::string message);
CaptureRefusal forbidden(std::string message);
CaptureRefusal emptyInput();
CaptureRefusal fileNotFound(const std::string& path);
CaptureRefusal filesTooLarge(std::int64_t total, std::int64_t limit);
CaptureRefusal rateLimited();
CaptureRefusal creditsExhausted();
CaptureRefusal unavailable(std::string message);
}  // namespace capture_refusals

}  // namespace rivo::backend
