#pragma once
// An error the gateway answers with: HTTP status and the JSON body {code, details, hint, message}.
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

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

// A value or an ApiError; the REST modules report failures this way.
template <typename T>
class [[nodiscard]] ApiResult {
 public:
  ApiResult(T value) : state_(std::move(value)) {}         // NOLINT(google-explicit-constructor)
  ApiResult(ApiError error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  const ApiError& error() const { return std::get<ApiError>(state_); }

 private:
  std::variant<T, ApiError> state_;
};

}  // namespace rivo::backend
