#pragma once
// The short-lived thread that builds the configuration record, with a large stack of its own.
#include <cstddef>

#include "rivo/config/generated_context.h"
#include "rivo/result.h"
#include "run_application.h"

namespace rivo {

inline constexpr std::size_t kConfigThreadStack = 8u * 1024u * 1024u;
inline constexpr const char* kConfigThreadName = "gen-context";  // at most 15 bytes on Linux

struct ConfigThreadOutcome {
  bool started = false;
  std::string startError;                                  // why the thread could not be created
  std::optional<Result<config::GeneratedContext>> result;  // the body's result once joined
};

// Runs `body(assets)` on a new thread with an 8 MiB stack and waits for it.
ConfigThreadOutcome runConfigThread(ContextThreadBody body, config::EmbeddedAssetTable assets);

}  // namespace rivo
