/*
 * Decodes UTF-8 one sequence at a time and encodes single code points. The three functions that
 * scan a whole text share one loop: decodeFirst reads the front of the view, then that many bytes
 * are cut off. The length is at least 1 even for invalid input, so the loop always ends. Each loop
 * tests for an empty view first, because decodeFirst reads byte 0 unconditionally.
 */
#include "rivo/utf8.h"

#include <cstdint>

namespace rivo::utf8 {

Sequence decodeFirst(std::string_view bytes, Surrogates surrogates) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  // The allowed range of the second byte narrows for a few leads: no overlong forms, no code
  // points above U+10FFFF, and (unless allowed) no surrogates.
  std::size_t need = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    value = lead & 0x0FU;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so after E0 the second byte starts at
    // A0.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && surrogates == Surrogates::Refuse) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    value = lead & 0x07U;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes (80 to BF), C0 and C1 (overlong forms only) and F5 upwards cannot start a
    // sequence.
    return {kReplacementCharacter, 1, false};
  }
  // i counts the accepted bytes, lead included. E2 82 AC builds 0x2, 0x82, 0x20AC and ends with i
  // = 3; E2 82 alone ends with i = 2, so it is invalid with length 2.
  std::size_t i = 1;
  for (; i <= need && i < bytes.size(); ++i) {
    const std::uint8_t b = byte(i);
    // The byte that breaks the sequence is not counted, so the next call reads it afresh: in E2 82
    // 41 the "A" survives.
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) break;
    value = (value << 6U) | (b & 0x3FU);
  }
  if (i != need + 1) return {kReplacementCharacter, i, false};
  return {value, i, true};
}

void append(std::string& out, char32_t cp) {
  const auto put = [&](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
  const auto c = static_cast<std::uint32_t>(cp);
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0U | (c >> 6U));
    put(0x80U | (c & 0x3FU));
  } else if (c < 0x10000) {
    put(0xE0U | (c >> 12U));
    put(0x80U | ((c >> 6U) & 0x3FU));
    put(0x80U | (c & 0x3FU));
  } else {
    put(0xF0U | (c >> 18U));
    put(0x80U | ((c >> 12U) & 0x3FU));
    put(0x80U | ((c >> 6U) & 0x3FU));
    put(0x80U | (c & 0x3FU));
  }
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Sequence s = decodeFirst(bytes);
    if (s.valid) {
      out.append(bytes.substr(0, s.length));
    } else {
      out.append(kReplacement);
    }
    bytes.remove_prefix(s.length);
  }
  return out;
}

bool isValid(std::string_view bytes, Surrogates surrogates) {
  while (!bytes.empty()) {
    const Sequence s = decodeFirst(bytes, surrogates);
    if (!s.valid) return false;
    bytes.remove_prefix(s.length);
  }
  return true;
}

std::size_t utf16Length(std::string_view bytes) {
  std::size_t units = 0;
  while (!bytes.empty()) {
    const Sequence s = decodeFirst(bytes, Surrogates::Allow);
    // An invalid subpart carries U+FFFD as its code point, so it counts as one unit without a look
    // at s.valid.
    units += s.codePoint >= 0x10000 ? 2 : 1;
    bytes.remove_prefix(s.length);
  }
  return units;
}

}  // namespace rivo::utf8
