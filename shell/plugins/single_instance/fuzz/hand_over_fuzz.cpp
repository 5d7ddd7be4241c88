// libFuzzer target: what a second start sends the running copy. The bytes are read as the running
// copy reads them (length prefix, capped payload, decoding); a message that decodes carries valid
// UTF-8 only, is framed again to the same message, and its arguments go through the deep-link rule
// (the second argument as a URL) as on_second_instance hands them on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rivo/plugins/deep_link/url.h"
#include "rivo/plugins/single_instance/hand_over_message.h"
#include "rivo/utf8.h"

namespace si = rivo::plugins::single_instance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t length = si::readLength(data);
  if (length > si::kMaxPayloadBytes || size - 4 < length) return 0;
  const std::string_view payload(reinterpret_cast<const char*>(data) + 4, length);
  auto message = si::decodeHandOver(payload);
  if (!message) return 0;
  const si::HandOverMessage& m = message.value();
  if (!rivo::utf8::isValid(m.cwd) || !rivo::utf8::isValid(m.activationToken)) std::abort();
  for (const auto& arg : m.args) {
    if (!rivo::utf8::isValid(arg)) std::abort();
  }

  // The replacement characters may make the message larger than the cap; below it, framing
  // again gives the same message back.
  if (auto frame = si::encodeHandOver(m)) {
    const std::string& bytes = frame.value();
    const auto* prefix = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 4 || si::readLength(prefix) != bytes.size() - 4) std::abort();
    auto back = si::decodeHandOver(std::string_view(bytes).substr(4));
    if (!back || !(back.value() == m)) std::abort();
  }

  if (m.args.size() == 2) {
    if (auto url = rivo::plugins::deep_link::parseUrl(m.args[1])) (void)url.value().serialize();
  }
  return 0;
}
