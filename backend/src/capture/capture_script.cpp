/*
 * Holds scripted answers to capture requests. A JSON script is parsed into rules as a whole,
 * replace swaps the list in, and match hands out the first rule that fits a request. The delay is
 * only data in the rule; waiting it out is a separate call to wait, which stop cuts short. One
 * mutex guards both the rule list and the stop flag.
 */
#include "capture_script.h"

#include "capture_words.h"
#include "media_type.h"

namespace rivo::backend {
namespace {

constexpr std::int64_t kMaxDelayMs = 600000;

// A field of the wrong type makes r.value throw, so this must be called inside the caller's try
// block.
Result<CaptureScriptRule> parseRule(const nlohmann::json& r, std::size_t index) {
  const std::string where = "rules[" + std::to_string(index) + "]";
  if (!r.is_object()) return Error{where + " must be an object"};
  CaptureScriptRule rule;
  const std::string on = r.value("on", std::string());
  if (on == "ping") {
    rule.on = CaptureScriptRule::On::Ping;
  } else if (on == "text") {
    rule.on = CaptureScriptRule::On::Text;
  } else if (on == "file") {
    rule.on = CaptureScriptRule::On::File;
  } else if (on == "audio") {
    rule.on = CaptureScriptRule::On::Audio;
  } else {
    return Error{where + ".on must be \"ping\", \"text\", \"file\" or \"audio\""};
  }
  if (auto c = r.find("contains"); c != r.end()) {
    if (!c->is_string()) return Error{where + ".contains must be a text"};
    // Lowered once here, because containsText lowers only the text it searches.
    rule.contains = lowerCase(c->get<std::string>());
  }
  const auto status = r.value("status", 200);
  if (status < 200 || status > 599) return Error{where + ".status must be 200 to 599"};
  const auto delay = r.value("delay_ms", std::int64_t{0});
  if (delay < 0 || delay > kMaxDelayMs) return Error{where + ".delay_ms must be 0 to 600000"};
  rule.delay = std::chrono::milliseconds(delay);
  const bool hasJson = r.contains("json");
  const auto body = r.find("body");
  // The two flags are equal when both fields are given or neither is, and both cases are refused.
  if (hasJson == (body != r.end())) return Error{where + " needs exactly one of json and body"};
  if (hasJson) {
    rule.answer = HttpResponse::json(status, r["json"]);
  } else {
    if (!body->is_string()) return Error{where + ".body must be a text"};
    const std::string type = r.value("content_type", std::string("text/plain; charset=utf-8"));
    // Checked because the text goes straight into the Content-Type header.
    if (!isAcceptableMimeType(type)) return Error{where + ".content_type is not a media type"};
    rule.answer = HttpResponse{status, {{"Content-Type", type}}, body->get<std::string>()};
  }
  return rule;
}

bool containsText(const std::string& haystack, const std::string& lowerNeedle) {
  return lowerCase(haystack).find(lowerNeedle) != std::string::npos;
}

}  // namespace

Result<std::vector<CaptureScriptRule>> parseCaptureScript(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("rules") || !body["rules"].is_array())
    return Error{"Send {\"rules\": [...]}"};
  std::vector<CaptureScriptRule> rules;
  try {
    for (std::size_t i = 0; i < body["rules"].size(); ++i) {
      auto rule = parseRule(body["rules"][i], i);
      // The first bad rule rejects the whole script, so a partial list is never returned.
      if (!rule) return Error{rule.error()};
      rules.push_back(std::move(rule).value());
    }
  } catch (const nlohmann::json::exception& e) {
    // A field of the wrong type ("status": "x").
    return Error{std::string("A rule has a field of the wrong type: ") + e.what()};
  }
  return rules;
}

// The result points into `rules` and is valid only while that vector is unchanged. Order decides:
// an earlier rule hides later ones that also fit.
const CaptureScriptRule* matchCaptureScript(const std::vector<CaptureScriptRule>& rules,
                                            const CaptureRequest& request) {
  for (const auto& rule : rules) {
    using On = CaptureScriptRule::On;
    // Pings meet only ping rules, and other requests skip those.
    if (request.ping != (rule.on == On::Ping)) continue;
    bool hit = false;
    switch (rule.on) {
      case On::Ping:
        hit = true;
        break;
      case On::Text:
        hit = containsText(request.text, rule.contains);
        break;
      case On::File:
        // Without files there is no hit, whatever the rule's text is.
        for (const auto& f : request.files) hit = hit || containsText(f.name, rule.contains);
        break;
      case On::Audio:
        // The kind alone decides; `contains` is not consulted.
        for (const auto& f : request.files) hit = hit || f.kind == "audio";
        break;
    }
    if (hit) return &rule;
  }
  return nullptr;
}

void CaptureScript::replace(std::vector<CaptureScriptRule> rules) {
  std::lock_guard lock(mutex_);
  rules_ = std::move(rules);
}

std::optional<CaptureScriptRule> CaptureScript::match(const CaptureRequest& request) const {
  std::lock_guard lock(mutex_);
  const auto* rule = matchCaptureScript(rules_, request);
  if (!rule) return std::nullopt;
  // Returns a copy, since a pointer could dangle once the lock is released and replace runs.
  return *rule;
}

bool CaptureScript::wait(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // True means the full delay passed, false that stop was called, even before the wait began. The
  // mutex is released while sleeping, so match and replace are not held up.
  return !stopped_.wait_for(lock, delay, [this] { return stopping_; });
}

void CaptureScript::stop() {
  {
    // Setting the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
}

}  // namespace rivo::backend
