#pragma once
// Whom a transaction runs for: the role and claims it takes, and the session that must still be
// active.
#include <string>

#include <nlohmann/json.hpp>

namespace rivo::backend {

struct Caller {
  std::string role = "anon";  // "anon" or "authenticated"
  nlohmann::json claims = nlohmann::json::object();
  std::string sessionId;  // empty for anon

  bool signedIn() const { return role == "authenticated"; }
};

}  // namespace rivo::backend
