#pragma once
// The client library's channel messages, read with every field's type checked: a message of the
// wrong shape is dropped or refused, never trusted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "rivo/result.h"

namespace rivo::backend {

struct ChannelMessage {
  std::string topic;
  std::string event;
  nlohmann::json payload = nlohmann::json::object();  // always an object
  nlohmann::json ref;                                 // text, number or null
  std::optional<nlohmann::json> joinRef;              // as sent, when sent
};

// One subscription of a join, as asked: `filter` is "column=eq.value" or empty.
struct ChangeRequest {
  std::string event = "*";
  std::string schema;
  std::string table;
  std::string filter;
};

struct JoinRequest {
  std::vector<ChangeRequest> changes;
  std::string accessToken;  // empty: none sent
};

// Nothing for text that is not JSON, nested too deep, or whose fields have the wrong types.
std::optional<ChannelMessage> parseChannelMessage(std::string_view text);
// The subscriptions and token of a phx_join payload, or why they cannot be read; at most
// `maxChanges` subscriptions.
Result<JoinRequest> parseJoinPayload(const nlohmann::json& payload, std::size_t maxChanges);

}  // namespace rivo::backend
