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
  // The error whole (an Error too, not only its text), to pass it up to a caller whose Result has
  // the same error type; RIVO_TRY does.
  E&& failure() && { return std::get<E>(std::move(state_)); }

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

// Passing a failure up, so that a function of many fallible steps reads as its steps:
//   RIVO_TRY(tx.commit());                       a failure returns from the enclosing function
//   RIVO_TRY_ASSIGN(auto row, tx.exec(sql, p));  the same, else `row` holds the value
// The enclosing function returns a Result with the same error type.
#define RIVO_TRY(expression) RIVO_TRY_IMPL_(RIVO_TRY_NAME_(__LINE__), expression)
#define RIVO_TRY_ASSIGN(declaration, expression) \
  RIVO_TRY_ASSIGN_IMPL_(RIVO_TRY_NAME_(__LINE__), declaration, expression)

#define RIVO_TRY_NAME_(line) RIVO_TRY_JOIN_(rivo_try_, line)
#define RIVO_TRY_JOIN_(a, b) a##b
#define RIVO_TRY_IMPL_(name, expression)           \
  if (auto name = (expression); !name) {           \
    return std::move(name).failure(); /* NOLINT */ \
  }                                                \
  static_assert(true, "a semicolon after RIVO_TRY(...)")
#define RIVO_TRY_ASSIGN_IMPL_(name, declaration, expression) \
  auto name = (expression);                                  \
  if (!name) return std::move(name).failure(); /* NOLINT */  \
  declaration = std::move(name).value()        /* NOLINT(bugprone-macro-parentheses) */
