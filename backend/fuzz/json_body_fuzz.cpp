// libFuzzer target: any request body must parse or be refused cleanly, and what parses must be no
// deeper than the limit and survive being written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)rivo::backend::jsonNestingDepth(text);
  auto parsed = rivo::backend::parseJsonText(text);
  if (!parsed) return 0;
  const std::string written = parsed.value().dump();
  if (rivo::backend::jsonNestingDepth(written) > rivo::backend::kMaxJsonDepth) std::abort();
  return 0;
}
