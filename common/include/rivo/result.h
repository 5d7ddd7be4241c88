#pragma once
// A value or an error: how modules report failure at their edges. The error is a text unless a
// module names its own type (the backend's answers, database errors).
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace rivo {

struct Error {
  std::string message;
};

template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "a value and its error need types apart");

 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(E error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  // The text of an Error, else the error itself.
  const auto& error() const {
    if constexpr (std::is_same_v<E, Error>) {
      return std::get<Error>(state_).message;
    } else {
      return std::get<E>(state_);
    }
  }

 private:
  std::variant<T, E> state_;
};

// For operations that succeed with nothing to return.
struct Unit {};
using Status = Result<Unit>;
inline Status okStatus() {
  return Unit{};
}

}  // namespace rivo
