/*
 * Looks up the arguments of a call in a fixed table of secret function and argument pairs and
 * replaces matches inside args by their sealed form, ending with an error at the first one that
 * cannot be sealed.
 */
#include "sealed_arguments.h"

#include <array>
#include <string_view>
#include <utility>

namespace rivo::backend {
namespace {

// The array's size is part of its type, so a new pair needs a higher count.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kSealed{{
    {"connect_imap_mailbox", "p_password"},
}};

}  // namespace

bool isSealedArgument(const std::string& function, const std::string& argument) {
  for (const auto& [fn, arg] : kSealed) {
    if (fn == function && arg == argument) return true;
  }
  return false;
}

std::optional<ApiError> sealArguments(const std::string& function, nlohmann::json& args,
                                      const SecretBox* box) {
  for (auto& [name, value] : args.items()) {
    // A JSON null holds no secret and passes through, even when there is no key.
    if (!isSealedArgument(function, name) || value.is_null()) continue;
    if (!value.is_string()) return ApiError{400, "22023", "password_required", "", ""};
    if (box == nullptr) {
      return ApiError{503, "PT503", "secret_storage_unavailable",
                      "The instance has no key for stored secrets", ""};
    }
    const std::string plain = value.get<std::string>();
    // An empty password stays empty, so the function can refuse it by its own rule.
    if (!plain.empty()) value = box->seal(plain);
  }
  return std::nullopt;
}

}  // namespace rivo::backend
