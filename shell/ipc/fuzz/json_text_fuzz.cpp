// libFuzzer target: any text the page sends must parse or be refused cleanly, and what parses must
// be written back as text that reads as the same value and is written the same way again (lone
// surrogates and all).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = rivo::shell::ipc::parseJsonText(text);
  if (!parsed) return 0;
  const std::string written = rivo::shell::ipc::toJsonText(parsed.value());
  auto again = rivo::shell::ipc::parseJsonText(written);
  if (!again || again.value() != parsed.value()) std::abort();
  if (rivo::shell::ipc::toJsonText(again.value()) != written) std::abort();
  return 0;
}
