/*
 * Turns socket text into typed requests in two steps. parseChannelMessage reads the envelope and
 * gives nothing on a wrong shape, while parseJoinPayload reads the payload of a join and says why
 * it cannot. Both build a fresh value and keep no state, so a half-read message does not reach the
 * caller.
 */
#include "realtime_message.h"

#include "json_body.h"

namespace rivo::backend {
namespace {

using nlohmann::json;

// A fraction such as 1.5 is refused, since a reference is handed back as it came.
bool isRef(const json& v) {
  return v.is_string() || v.is_number_integer() || v.is_null();
}

// A field that may be absent; present, it must be text.
bool optionalText(const json& object, const char* key, std::string& out) {
  // `out` is left untouched here, so the caller's default survives: a subscription without
  // "event", or with null, keeps "*". The contains() test must come first, because operator[] on a
  // const object needs the key to exist.
  if (!object.contains(key) || object[key].is_null()) return true;
  if (!object[key].is_string()) return false;
  out = object[key].get<std::string>();
  return true;
}

}  // namespace

std::optional<ChannelMessage> parseChannelMessage(std::string_view text) {
  auto parsed = parseJsonText(text);
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  const json& m = parsed.value();
  ChannelMessage out;
  if (!m.contains("event") || !m["event"].is_string()) return std::nullopt;
  out.event = m["event"].get<std::string>();
  if (!optionalText(m, "topic", out.topic)) return std::nullopt;
  if (m.contains("payload") && !m["payload"].is_null()) {
    if (!m["payload"].is_object()) return std::nullopt;
    out.payload = m["payload"];
  }
  if (m.contains("ref")) {
    if (!isRef(m["ref"])) return std::nullopt;
    out.ref = m["ref"];
  }
  // Absent leaves joinRef empty, while an explicit null is stored as a JSON null, so the two stay
  // distinguishable.
  if (m.contains("join_ref")) {
    if (!isRef(m["join_ref"])) return std::nullopt;
    out.joinRef = m["join_ref"];
  }
  return out;
}

Result<JoinRequest> parseJoinPayload(const json& payload, std::size_t maxChanges) {
  JoinRequest out;
  if (!optionalText(payload, "access_token", out.accessToken))
    return Error{"access_token must be text"};
  if (!payload.contains("config") || payload["config"].is_null()) return out;
  const json& config = payload["config"];
  if (!config.is_object()) return Error{"config must be an object"};
  if (!config.contains("postgres_changes") || config["postgres_changes"].is_null()) return out;
  const json& changes = config["postgres_changes"];
  if (!changes.is_array()) return Error{"postgres_changes must be a list"};
  if (changes.size() > maxChanges)
    return Error{"at most " + std::to_string(maxChanges) + " subscriptions per channel"};
  // One bad entry refuses the whole join; the entries read before it are dropped with `out`.
  for (const auto& c : changes) {
    if (!c.is_object()) return Error{"every subscription must be an object"};
    ChangeRequest r;
    if (!optionalText(c, "event", r.event) || !optionalText(c, "schema", r.schema) ||
        !optionalText(c, "table", r.table) || !optionalText(c, "filter", r.filter))
      return Error{"event, schema, table and filter must be text"};
    out.changes.push_back(std::move(r));
  }
  return out;
}

}  // namespace rivo::backend
