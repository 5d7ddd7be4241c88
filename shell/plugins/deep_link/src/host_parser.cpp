/*
 * Turns the host text of a URL into its serialised form, or an error. parseHost() picks the route:
 * a leading bracket means IPv6, an opaque host is only checked and percent-encoded, and anything
 * else is decoded, lower-cased, checked as a domain and, if its last label is numeric, read as
 * IPv4. Both address parsers convert to numbers and print them afresh, so different spellings of
 * one address give the same text. The functions share no state.
 */
#include "host_parser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "percent_encoding.h"

namespace rivo::plugins::deep_link {
namespace {

// '%' is not listed, so an opaque host keeps its percent escapes. isForbiddenDomain() adds it, as
// a domain has already been decoded when it is checked.
bool isForbiddenHost(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool isForbiddenDomain(unsigned char c) {
  return isForbiddenHost(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns at least one part, so callers may use back() unchecked: "" gives one empty part, and
// "1.2." gives "1", "2" and "".
std::vector<std::string_view> splitDots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// One IPv4 number (decimal, 0x hex or leading-zero octal); values are capped so they cannot wrap.
std::optional<std::uint64_t> parseIpv4Number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // "0" alone is too short for either prefix and stays decimal. "0x" with nothing after it is 0,
  // and "08" fails because 8 is no octal digit.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    radix = 16;
    input.remove_prefix(2);
  } else if (input.size() >= 2 && input[0] == '0') {
    radix = 8;
    input.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const int digit = hexDigit(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // The cap of 2^40 lies above the largest limit parseIpv4() tests, 2^32, so a capped number is
    // still refused there.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;
  }
  return value;
}

// One trailing dot is ignored. An all-digit last label counts even when it is no valid number, so
// "1.2.09" goes to parseIpv4() and is refused there instead of passing as a domain.
bool endsInNumber(std::string_view input) {
  auto parts = splitDots(input);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parseIpv4Number(last).has_value();
}

Result<std::string> parseIpv4(std::string_view input) {
  auto parts = splitDots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return Error{"IPv4 address with too many parts"};
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    auto number = parseIpv4Number(part);
    if (!number) return Error{"invalid IPv4 number"};
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return Error{"IPv4 part out of range"};
  }
  // The last number fills all bytes the earlier ones leave. For "127.1" there are two numbers, so
  // the shift is 24, the last may be up to 2^24 - 1, and the result is 127.0.0.1.
  const std::size_t shift = 8 * (5 - numbers.size());
  if (numbers.back() >= (std::uint64_t{1} << shift)) return Error{"IPv4 address out of range"};
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((address >> (8 * i)) & 0xFF);
    if (i > 0) out += '.';
  }
  return out;
}

// Takes the text between the brackets. pieceIndex is the next piece to fill, and `compress` is the
// index just after the "::", if one was seen.
Result<std::string> parseIpv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t pieceIndex = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };
  const Error invalid{"invalid IPv6 address"};
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return invalid;
    pointer += 2;
    // The "::" uses up one piece, which stays zero, so it stands for at least one zero piece.
    compress = ++pieceIndex;
  }
  while (at(pointer) != -1) {
    if (pieceIndex == 8) return invalid;
    if (at(pointer) == ':') {
      if (compress) return invalid;
      ++pointer;
      compress = ++pieceIndex;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && hexDigit(static_cast<char>(at(pointer))) >= 0 && at(pointer) != -1) {
      value = value * 16 + static_cast<unsigned>(hexDigit(static_cast<char>(at(pointer))));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      if (length == 0) return invalid;
      // The digits just read as hex are the first decimal number of an IPv4 tail, so they are read
      // again. The tail fills two pieces, hence the limit of 6 below.
      pointer -= length;
      if (pieceIndex > 6) return invalid;
      int numbersSeen = 0;
      while (at(pointer) != -1) {
        int ipv4Piece = -1;
        if (numbersSeen > 0) {
          if (at(pointer) == '.' && numbersSeen < 4) {
            ++pointer;
          } else {
            return invalid;
          }
        }
        if (at(pointer) < '0' || at(pointer) > '9') return invalid;
        while (at(pointer) >= '0' && at(pointer) <= '9') {
          const int number = at(pointer) - '0';
          if (ipv4Piece == -1) {
            ipv4Piece = number;
          } else if (ipv4Piece == 0) {
            return invalid;
          } else {
            ipv4Piece = ipv4Piece * 10 + number;
          }
          if (ipv4Piece > 255) return invalid;
          ++pointer;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + ipv4Piece);
        ++numbersSeen;
        if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
      }
      if (numbersSeen != 4) return invalid;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single colon at the end, as in "1:", is an error; in "1::" the second colon is still
      // there and is handled at the top of the loop.
      if (at(pointer) == -1) return invalid;
    } else if (at(pointer) != -1) {
      return invalid;
    }
    address[pieceIndex] = static_cast<std::uint16_t>(value);
    ++pieceIndex;
  }
  if (compress) {
    // Moves the pieces read after "::" to the end. "1::2" is stored as 1, 0, 2 with compress 2 and
    // pieceIndex 3, so one swap exchanges index 7 with index 2.
    std::size_t swaps = pieceIndex - *compress;
    pieceIndex = 7;
    while (pieceIndex != 0 && swaps > 0) {
      std::swap(address[pieceIndex], address[*compress + swaps - 1]);
      --pieceIndex;
      --swaps;
    }
  } else if (pieceIndex != 8) {
    return invalid;
  }

  // Serialise: the first longest run of two or more zero pieces becomes "::".
  std::optional<std::size_t> runStart;
  std::size_t runLength = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > runLength) {
      runStart = i;
      runLength = j - i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (runStart && *runStart == i) {
      // Past index 0 the piece before has already written one colon, so one more completes the
      // "::".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string piece;
    unsigned value = address[i];
    // The body runs once even for zero, which gives "0"; other values get no leading zeros.
    do {
      piece.insert(piece.begin(), kHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    out += piece;
    if (i != 7) out += ':';
  }
  return out + "]";
}

}  // namespace

Result<std::string> parseHost(std::string_view input, bool isOpaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return Error{"unclosed IPv6 address"};
    return parseIpv6(input.substr(1, input.size() - 2));
  }
  // An empty opaque host passes and stays empty; only the domain route refuses it.
  if (isOpaque) {
    for (const char c : input) {
      if (isForbiddenHost(static_cast<unsigned char>(c))) return Error{"forbidden host code point"};
    }
    std::string out;
    appendPercentEncoded(out, input, EncodeSet::C0Control);
    return out;
  }
  // Decoding precedes the checks, so an escaped delimiter cannot slip through: "a%2Fb" becomes
  // "a/b" and is refused, while "%41" ends up as "a".
  const std::string domain = percentDecode(input);
  std::string ascii;
  for (const char c : domain) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return Error{"internationalised domain names are not supported"};
    ascii += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (ascii.empty()) return Error{"empty host"};
  for (const char c : ascii) {
    if (isForbiddenDomain(static_cast<unsigned char>(c)))
      return Error{"forbidden domain code point"};
  }
  if (endsInNumber(ascii)) return parseIpv4(ascii);
  return ascii;
}

}  // namespace rivo::plugins::deep_link
