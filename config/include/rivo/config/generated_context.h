#pragma once
// The compiled-in configuration record: built once on the configuration thread, then owned by the
// shell and read-only for the rest of the run.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "rivo/config/app_config.h"
#include "rivo/config/embedded_asset_table.h"
#include "rivo/config/package_metadata.h"
#include "rivo/config/permission_set.h"
#include "rivo/config/window_icon.h"
#include "rivo/result.h"

namespace rivo::config {

struct GeneratedContext {
  AppConfig appConfig;
  PackageMetadata packageMetadata;
  std::optional<DefaultWindowIcon> defaultWindowIcon;
  std::unique_ptr<const EmbeddedAssetTable> assets;
  PermissionSet permissions;
};

Result<GeneratedContext> build_context(EmbeddedAssetTable assets);
Result<GeneratedContext> context_thread_main(EmbeddedAssetTable assets);

}  // namespace rivo::config
