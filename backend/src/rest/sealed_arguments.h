#pragma once
// Database-function arguments that carry secrets (a mailbox password): the gateway seals them
// before the call, so the database, its logs and every reply only ever see the sealed form.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "api_error.h"
#include "secret_box.h"

namespace rivo::backend {

bool isSealedArgument(const std::string& function, const std::string& argument);

// Seals each secret argument of `function` in `args`. Without a key the call is refused (503)
// rather than passed on in the clear; a secret that is not text is refused (400).
std::optional<ApiError> sealArguments(const std::string& function, nlohmann::json& args,
                                      const SecretBox* box);

}  // namespace rivo::backend
