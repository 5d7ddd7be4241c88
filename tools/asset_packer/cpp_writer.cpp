/*
 * Both functions build C++ source text in a string, one for byte arrays and one for literals.
 */
#include "cpp_writer.h"

#include <charconv>

namespace rivo::tools {

void appendByteArray(std::string& out, std::string_view name, std::span<const std::uint8_t> bytes) {
  out += "alignas(16) constexpr std::uint8_t ";
  out += name;
  out += "[] = {";
  if (bytes.empty()) out += "0";
  // A byte has at most three digits, and to_chars writes no terminating null.
  char number[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out += "\n    ";
    const auto [end, ec] = std::to_chars(number, number + sizeof number, bytes[i]);
    out.append(number, end);
    out += ',';
  }
  out += "\n};\n";
}

std::string cppStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The question mark is escaped too, so no trigraph can form.
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      // Three octal digits always: the escape cannot swallow a following digit.
      out += '\\';
      // Two bits, then three and three: a line feed, 10, becomes \012.
      out += static_cast<char>('0' + ((byte >> 6) & 7));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    }
  }
  out += '"';
  return out;
}

}  // namespace rivo::tools
