/*
 * Reads and writes JSON text so that lone surrogates in page strings survive the round trip, which
 * strict UTF-8 handling would refuse. Parser descends recursively through the text; its parse
 * methods share pos_, move it past what they have read, and return false with the reason in error_
 * when they fail. The writer walks the finished value and appends compact text, turning surrogates
 * back into escapes.
 */
#include "json_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "rivo/utf8.h"

namespace rivo::shell::ipc {

namespace {

// Limits the recursion, and with it the stack that hostile or broken nesting can use. The
// outermost value has depth 0, so a value at depth 512 passes and one at 513 is refused.
constexpr int kMaxDepth = 512;

// Holds a view, so the text must stay alive while it parses. One object reads one document, as
// pos_ is not reset.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Result<Json> parseDocument() {
    Json value;
    if (!parseValue(value, 0)) return Error{error_};
    skipSpace();
    // For "1 2" the number ends at byte 1, the space is skipped and the error names byte 2.
    if (pos_ != s_.size()) return fail("unexpected text after the JSON value");
    return value;
  }

 private:
  Error fail(std::string_view what) {
    return Error{"invalid JSON at byte " + std::to_string(pos_) + ": " + std::string(what)};
  }
  bool failed(std::string_view what) {
    error_ = fail(what).message;
    return false;
  }

  void skipSpace() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Compares a prefix only: "truex" matches here and is refused by whoever looks at the next
  // character.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool parseValue(Json& out, int depth) {
    if (depth > kMaxDepth) return failed("nested too deeply");
    skipSpace();
    if (pos_ >= s_.size()) return failed("unexpected end");
    const char c = s_[pos_];
    if (c == '{') return parseObject(out, depth);
    if (c == '[') return parseArray(out, depth);
    if (c == '"') {
      std::string text;
      if (!parseString(text)) return false;
      out = std::move(text);
      return true;
    }
    if (literal("true")) return out = true, true;
    if (literal("false")) return out = false, true;
    if (literal("null")) return out = nullptr, true;
    if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(out);
    return failed("unexpected character");
  }

  // Entered with pos_ on the opening brace, and left with it just past the closing one.
  bool parseObject(Json& out, int depth) {
    ++pos_;
    out = Json::object();
    skipSpace();
    // The empty object is settled before the loop, where a key must follow; that is why {"a":1,}
    // is refused.
    if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
    while (true) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') return failed("expected a key");
      std::string key;
      if (!parseString(key)) return false;
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') return failed("expected ':'");
      ++pos_;
      Json value;
      if (!parseValue(value, depth + 1)) return false;
      // A repeated key keeps its first place and takes the last value: {"a":1,"b":2,"a":3} becomes
      // {"a":3,"b":2}.
      out[key] = std::move(value);
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
      return failed("expected ',' or '}'");
    }
  }

  bool parseArray(Json& out, int depth) {
    ++pos_;
    out = Json::array();
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
    while (true) {
      Json value;
      // After a comma a value is required, so "[1,]" fails on the bracket.
      if (!parseValue(value, depth + 1)) return false;
      out.push_back(std::move(value));
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
      return failed("expected ',' or ']'");
    }
  }

  // Reads four hex digits, "00e9" giving 0xE9. It may have moved pos_ when it returns false and
  // sets no error text, so the caller must see to both.
  bool hex4(std::uint32_t& unit) {
    if (pos_ + 4 > s_.size()) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[pos_++];
      unit <<= 4;
      if (h >= '0' && h <= '9')
        unit |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        unit |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        unit |= static_cast<std::uint32_t>(h - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  bool parseString(std::string& out) {
    ++pos_;
    while (true) {
      if (pos_ >= s_.size()) return failed("unterminated string");
      const char c = s_[pos_];
      if (c == '"') return ++pos_, true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed and be taken
      // for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return failed("control character in string");
      if (c != '\\') {
        const utf8::Sequence sequence = utf8::decodeFirst(s_.substr(pos_));
        if (!sequence.valid) return failed("invalid UTF-8 in string");
        out.append(s_.substr(pos_, sequence.length));
        pos_ += sequence.length;
        continue;
      }
      if (++pos_ >= s_.size()) return failed("unterminated escape");
      const char e = s_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t unit = 0;
          if (!hex4(unit)) return failed("invalid \\u escape");
          if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            const std::size_t save = pos_;
            pos_ += 2;
            std::uint32_t low = 0;
            if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
              utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            pos_ = save;  // not a pair: the high half stands alone
          }
          utf8::append(out, unit);
          break;
        }
        default:
          return failed("invalid escape");
      }
    }
  }

  // The grammar is checked by hand first, because from_chars alone would also accept forms that
  // JSON forbids, such as "01" or "1.".
  bool parseNumber(Json& out) {
    const std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    if (pos_ >= s_.size()) return failed("invalid number");
    // A leading zero stands alone: in "012" the number ends after the 0, and the 1 is then refused
    // as unexpected.
    if (s_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return failed("invalid number");
    }
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      integral = false;
      if (digits() == 0) return failed("invalid number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      integral = false;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (digits() == 0) return failed("invalid number");
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integral) {
      // Integers keep all their digits: negative ones as int64, the others as uint64 up to
      // 18446744073709551615. Larger ones fall through and become doubles.
      if (*first == '-') {
        std::int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc{}) return out = v, true;
      } else {
        std::uint64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc{}) return out = v, true;
      }
    }
    double d = 0;
    const auto result = std::from_chars(first, last, d);
    // "1e999" ends here instead of turning into infinity, which JSON cannot express.
    if (result.ec == std::errc::result_out_of_range) {
      return failed("number out of range");
    }
    if (result.ec != std::errc{}) return failed("invalid number");
    out = d;
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string error_;
};

void writeString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto escapeUnit = [&](std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  };
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20)
            escapeUnit(c);
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // Lone surrogates (how page strings carry them) go back as escapes; other invalid bytes
    // cannot come from the page and become U+FFFD.
    const utf8::Sequence sequence = utf8::decodeFirst(s.substr(i), utf8::Surrogates::Allow);
    if (!sequence.valid) {
      out += utf8::kReplacement;
    } else if (utf8::isSurrogate(sequence.codePoint)) {
      escapeUnit(sequence.codePoint);
    } else {
      out.append(s.substr(i, sequence.length));
    }
    // Invalid bytes are stepped over too; the loop ends only because a length of at least 1 is
    // expected for them.
    i += sequence.length;
  }
  out += '"';
}

// Strings are written here and not by dump(), which by default throws on text that is not valid
// UTF-8, lone surrogates included.
void write(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        writeString(out, key);
        out += ':';
        write(out, item);
      }
      out += '}';
      break;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        write(out, item);
      }
      out += ']';
      break;
    }
    case Json::value_t::string:
      writeString(out, value.get_ref<const std::string&>());
      break;
    // Bytes 1 and 255 become [1,255], which reads back as a plain array of numbers.
    case Json::value_t::binary: {
      out += '[';
      bool first = true;
      for (const auto byte : value.get_binary()) {
        if (!first) out += ',';
        first = false;
        out += std::to_string(byte);
      }
      out += ']';
      break;
    }
    // Numbers, booleans and null contain no strings, so dump() can write them; it turns NaN and
    // infinity into null.
    default:
      out += value.dump();
  }
}

}  // namespace

// The result owns its strings, so the text may go away once this returns.
Result<Json> parseJsonText(std::string_view text) {
  return Parser(text).parseDocument();
}

std::string toJsonText(const Json& value) {
  std::string out;
  write(out, value);
  return out;
}

}  // namespace rivo::shell::ipc
