#pragma once
// An error the gateway answers with: HTTP status and the JSON body {code, details, hint, message}.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "rivo/result.h"

namespace rivo::backend {

struct ApiError {
  int status = 400;
  std::string code;
  std::string message;
  std::string details;
  std::string hint;

  nlohmann::json toJson() const {
    auto textOrNull = [](const std::string& s) {
      return s.empty() ? nlohmann::json() : nlohmann::json(s);
    };
    return {{"code", code},
            {"details", textOrNull(details)},
            {"hint", textOrNull(hint)},
            {"message", message}};
  }
};

// A value or an ApiError: how the services report a failure that is answered as it stands.
template <typename T>
using ApiResult = Result<T, ApiError>;

}  // namespace rivo::backend
