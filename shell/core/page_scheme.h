#pragma once
// The page origin rivo://localhost, answered from the embedded asset table.
#include <webkit2/webkit2.h>

#include "rivo/config/embedded_asset_table.h"

namespace rivo::shell {

inline constexpr const char* kPageScheme = "rivo";

// Registers the scheme on `context` as secure and CORS-enabled. `assets` must outlive the context.
void registerPageScheme(WebKitWebContext* context, const config::EmbeddedAssetTable& assets);

}  // namespace rivo::shell
