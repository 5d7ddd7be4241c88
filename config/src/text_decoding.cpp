#include "rivo/config/text_decoding.h"

#include <cstdint>

namespace rivo::config {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `s`, or 0 with `subpart` set to the number
// of bytes that form the longest invalid prefix to replace as one character.
std::size_t validSequenceLength(std::string_view s, std::size_t& subpart) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t need = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    subpart = 1;
    return 0;
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= s.size()) break;
    const std::uint8_t b = byte(i);
    const std::uint8_t lo = i == 1 ? low : 0x80;
    const std::uint8_t hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) break;
  }
  if (i == need + 1) return i;
  subpart = i;
  return 0;
}

}  // namespace

std::string utf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t subpart = 0;
    const std::size_t valid = validSequenceLength(bytes, subpart);
    if (valid > 0) {
      out.append(bytes.substr(0, valid));
      bytes.remove_prefix(valid);
    } else {
      out.append(kReplacement);
      bytes.remove_prefix(subpart);
    }
  }
  return out;
}

}  // namespace rivo::config
