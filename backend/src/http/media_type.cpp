/*
 * Parses a media type into lower-case names and raw parameter values, and writes it back in one
 * fixed form. parseMediaType() checks the length and characters of the whole text first, then
 * walks it once from left to right with Reader, whose methods move past what they accept.
 * MediaType::text() reverses this, adding the quotes and escapes that parsing removed.
 */
#include "media_type.h"

#include <algorithm>

#include "rivo/ascii.h"

namespace rivo::backend {
namespace {

// The characters HTTP allows in a token. Parsing and writing share this test, so a value written
// without quotes can be read back as a token.
bool isTokenChar(char c) {
  static constexpr std::string_view kSigns = "!#$%&'*+-.^_`|~";
  return ascii::isAlnum(c) || kSigns.find(c) != std::string_view::npos;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// A cursor over text it does not own: the viewed characters must outlive it. It never moves
// backwards.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
  }
  // Empty when no token character is next, and the position then stays put; callers must test for
  // that.
  std::string token() {
    const std::size_t start = pos_;
    while (!atEnd() && isTokenChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  // After the opening quote; false when the closing one is missing.
  bool quotedRest(std::string& out) {
    while (!atEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      // A backslash makes the next character literal, so a\"b" yields a"b and ends at the last
      // quote.
      if (c == '\\') {
        if (atEnd()) return false;
        out += text_[pos_++];
      } else {
        out += c;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string MediaType::text() const {
  std::string out = essence();
  for (const auto& [name, value] : parameters) {
    out += ';';
    out += name;
    out += '=';
    // An empty value is written as "" because the parser refuses name= with nothing after it.
    if (!value.empty() && std::all_of(value.begin(), value.end(), isTokenChar)) {
      out += value;
      continue;
    }
    out += '"';
    for (char c : value) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out;
}

Result<MediaType> parseMediaType(std::string_view text) {
  if (text.size() > kMaxMediaTypeBytes) return Error{"the type is longer than 255 bytes"};
  for (char c : text) {
    // Plain char may be signed, so without the cast bytes from 0x80 up could be negative and slip
    // past the comparison.
    if ((ascii::isControl(c) && c != '\t') || static_cast<unsigned char>(c) > 0x7E)
      return Error{"the type is not printable ASCII"};
  }
  if (text.find(',') != std::string_view::npos) return Error{"the type contains a comma"};
  Reader in(trimmed(text));
  if (in.atEnd()) return Error{"the type is empty"};
  MediaType out;
  out.type = ascii::toLower(in.token());
  if (out.type.empty() || !in.take('/')) return Error{"the type is not of the form type/subtype"};
  out.subtype = ascii::toLower(in.token());
  if (out.subtype.empty()) return Error{"the type is not of the form type/subtype"};
  // One parameter per round, and the only way to succeed is to reach the end of the text. For
  // text/html; Charset=UTF-8 the result holds the name charset and the value UTF-8, its case kept.
  while (true) {
    in.skipBlanks();
    if (in.atEnd()) return out;
    if (!in.take(';')) return Error{"the type has text that is not a \";\" parameter"};
    in.skipBlanks();
    // Lets both a trailing ";" and ";;" through without adding a parameter.
    if (in.atEnd() || in.peek() == ';') continue;  // an empty parameter
    std::string name = ascii::toLower(in.token());
    // No blanks are skipped around "=", so "charset =utf-8" is refused.
    if (name.empty() || !in.take('='))
      return Error{"a parameter of the type is not of the form name=value"};
    std::string value;
    if (in.take('"')) {
      if (!in.quotedRest(value)) return Error{"a quoted parameter value of the type is not closed"};
    } else {
      value = in.token();
      if (value.empty()) return Error{"a parameter of the type has no value"};
    }
    out.parameters.emplace_back(std::move(name), std::move(value));
  }
}

bool isAcceptableMimeType(std::string_view type) {
  return parseMediaType(type).ok();
}

}  // namespace rivo::backend
