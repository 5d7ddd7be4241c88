// libFuzzer target: any change-feed frame must be read or dropped cleanly, and the payload of a
// join must be read or refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "realtime_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = rivo::backend::parseChannelMessage(text);
  if (!message) return 0;
  auto join = rivo::backend::parseJoinPayload(message->payload, 100);
  (void)join.ok();
  return 0;
}
