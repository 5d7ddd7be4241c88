#pragma once
// Which plugin commands a window may call. Filled in by the permission-set work; until then the
// set is empty and the shell refuses every plugin command.
#include <string>
#include <vector>

namespace rivo::config {

struct PermissionSet {
  // Placeholder: replaced by the resolved grants and the opener's URL scope.
};

PermissionSet buildPermissionSet();

}  // namespace rivo::config
