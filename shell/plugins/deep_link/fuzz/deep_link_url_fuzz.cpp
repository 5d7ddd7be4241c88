// libFuzzer target: any start argument must parse as a URL or be refused cleanly, and the href of
// what parses must parse again to the same href (links handed to the page are stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rivo/plugins/deep_link/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view argument(reinterpret_cast<const char*>(data), size);
  auto url = rivo::plugins::deep_link::parseUrl(argument);
  if (!url) return 0;
  const std::string href = url.value().serialize();
  auto again = rivo::plugins::deep_link::parseUrl(href);
  if (!again || again.value().serialize() != href) std::abort();
  return 0;
}
