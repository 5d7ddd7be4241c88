/*
 * Turns a request body into a CaptureRequest or into the first refusal met, checking the fields in
 * a fixed order. The checks cover shape only: whether the workspace or the files exist is not
 * tested here. The refusal builders pair each status with its code, and captureRefusalResponse
 * writes either kind of refusal, from parsing or from elsewhere, as the same JSON object.
 */
#include "capture_request.h"

#include <algorithm>
#include <cctype>

#include "capture_words.h"
#include "json_body.h"
#include "rivo/ascii.h"

namespace rivo::backend {
namespace {

// Accepts hex digits of either case in groups of 8-4-4-4-12; version and variant digits are not
// checked.
bool isUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

using capture_refusals::badRequest;

Result<CaptureFileRef, CaptureRefusal> parseFile(const nlohmann::json& f, std::size_t index) {
  const std::string where = "files[" + std::to_string(index) + "]";
  if (!f.is_object()) return badRequest(where + " must be an object");
  // A missing key and a value that is not text both give null, so they share one message. The
  // pointer refers into f and is copied from before returning.
  auto text = [&](const char* key) -> const nlohmann::json* {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? &*it : nullptr;
  };
  const auto* path = text("path");
  const auto* name = text("name");
  const auto* mime = text("mimeType");
  const auto* kind = text("kind");
  // Only the path must be non-empty; an empty name or mimeType passes.
  if (!path || path->get_ref<const std::string&>().empty())
    return badRequest(where + ".path must be a non-empty text");
  if (!name || !mime) return badRequest(where + " needs the texts name and mimeType");
  if (!kind || (*kind != "audio" && *kind != "document"))
    return badRequest(where + ".kind must be \"audio\" or \"document\"");
  return CaptureFileRef{path->get<std::string>(), name->get<std::string>(),
                        mime->get<std::string>(), kind->get<std::string>()};
}

}  // namespace

namespace capture_refusals {
CaptureRefusal badRequest(std::string message) {
  return {400, "BAD_REQUEST", std::move(message)};
}
CaptureRefusal unauthorized(std::string message) {
  return {401, "UNAUTHORIZED", std::move(message)};
}
CaptureRefusal forbidden(std::string message) {
  return {403, "FORBIDDEN", std::move(message)};
}
CaptureRefusal emptyInput() {
  return {400, "EMPTY_INPUT", "Send a text, a voice note or a document"};
}
CaptureRefusal fileNotFound(const std::string& path) {
  return {404, "FILE_NOT_FOUND", "No uploaded file at " + path};
}
CaptureRefusal filesTooLarge(std::int64_t total, std::int64_t limit) {
  return {413, "FILES_TOO_LARGE",
          "The files hold " + std::to_string(total) + " bytes, more than " + std::to_string(limit)};
}
CaptureRefusal rateLimited() {
  return {429, "AI_RATE_LIMITED", "Too many analyses; try again in a minute"};
}
CaptureRefusal creditsExhausted() {
  return {402, "AI_CREDITS_EXHAUSTED", "The organization's analysis credits are used up"};
}
CaptureRefusal unavailable(std::string message) {
  return {503, "UNAVAILABLE", std::move(message)};
}
}  // namespace capture_refusals

// An empty text counts as blank. Only ASCII blanks are known, so a UTF-8 non-breaking space counts
// as content.
bool isBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

Result<CaptureRequest, CaptureRefusal> parseCaptureRequest(std::string_view body) {
  auto parsed = parseJsonText(body);
  if (!parsed) return badRequest("The body must be JSON: " + parsed.error());
  const nlohmann::json& j = parsed.value();
  if (!j.is_object()) return badRequest("The body must be a JSON object");
  CaptureRequest request;
  // Only the JSON value true makes a ping; 1 or "true" falls through to the full checks. A ping
  // returns before workspace_id is required.
  if (auto ping = j.find("ping"); ping != j.end() && *ping == true) {
    request.ping = true;
    return request;
  }
  const auto ws = j.find("workspace_id");
  // The order matters: get<std::string>() would throw on a value that is not text.
  if (ws == j.end() || !ws->is_string() || !isUuid(ws->get<std::string>()))
    return badRequest("workspace_id must be a workspace id");
  // isUuid lets capitals through, so the id is brought to one spelling here.
  request.workspaceId = ascii::toLower(ws->get<std::string>());
  const auto text = j.find("text");
  // The field must be present, but an empty text is accepted here.
  if (text == j.end() || !text->is_string()) return badRequest("text must be a text");
  request.text = text->get<std::string>();
  const auto files = j.find("files");
  if (files == j.end() || !files->is_array()) return badRequest("files must be a list");
  for (std::size_t i = 0; i < files->size(); ++i) {
    auto file = parseFile((*files)[i], i);
    // One bad entry refuses the whole request, and the message names its index.
    if (!file) return file.error();
    request.files.push_back(std::move(file).value());
  }
  // context, now and timezone are checked for type but not stored in the request. All three may be
  // absent, but only context may be null.
  if (auto c = j.find("context"); c != j.end() && !c->is_null() && !c->is_object())
    return badRequest("context must be an object or null");
  for (const char* key : {"now", "timezone"}) {
    if (auto v = j.find(key); v != j.end() && !v->is_string())
      return badRequest(std::string(key) + " must be a text");
  }
  return request;
}

HttpResponse captureRefusalResponse(const CaptureRefusal& refusal) {
  return HttpResponse::json(refusal.status,
                            {{"error", refusal.code}, {"message", refusal.message}});
}

}  // namespace rivo::backend
