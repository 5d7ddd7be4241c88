#pragma once
// HS256 access tokens.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "rivo/result.h"

namespace rivo::backend {

std::string signJwt(const nlohmann::json& claims, const std::string& secret);
// Checks form, algorithm, signature and expiry (against `now`, seconds since the epoch).
Result<nlohmann::json> verifyJwt(const std::string& token, const std::string& secret,
                                 std::int64_t now);

}  // namespace rivo::backend
