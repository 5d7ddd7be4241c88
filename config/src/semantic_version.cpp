// Semantic versions (semver.org 2.0.0): parsing, text form and precedence.
#include <charconv>

#include "rivo/config/package_metadata.h"

namespace rivo::config {
namespace {

// Empty text is not a number, which is how the gap in "1..2" gets refused.
bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits without a leading zero (except "0" itself), fitting 64 bits.
Result<std::uint64_t> parseNumber(std::string_view s, std::string_view what) {
  // This test has to come first, as from_chars would stop quietly at the letter in "12a". After
  // it, overflow is the failure left to catch: 18446744073709551616 is one above the largest
  // 64-bit value.
  if (!isDigits(s)) return Error{"invalid " + std::string(what) + " version number"};
  if (s.size() > 1 && s.front() == '0') {
    return Error{std::string(what) + " version number has a leading zero"};
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) {
    return Error{std::string(what) + " version number is too large"};
  }
  return value;
}

// Splits at the dots, so "rc.1" gives "rc" and "1", while "rc." fails on the empty part after its
// last dot. numericRules is set for pre-release only: "01" is an error there but is accepted as
// build metadata.
Result<std::vector<std::string>> parseIdentifiers(std::string_view s, bool numericRules,
                                                  std::string_view what) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    const std::string_view part =
        s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return Error{"empty " + std::string(what) + " identifier"};
    for (const char c : part) {
      if (!isIdentifierChar(c)) return Error{"invalid character in " + std::string(what)};
    }
    if (numericRules && isDigits(part) && part.size() > 1 && part.front() == '0') {
      return Error{"numeric " + std::string(what) + " identifier has a leading zero"};
    }
    parts.emplace_back(part);
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

int compareIdentifier(const std::string& a, const std::string& b) {
  const bool aNumeric = isDigits(a);
  const bool bNumeric = isDigits(b);
  if (aNumeric && bNumeric) {
    // Comparing digit strings by length and then by character gives numeric order without
    // converting them, so long identifiers cannot overflow. "9" sorts before "10" because it is
    // shorter.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;  // no leading zeros
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  if (aNumeric != bNumeric) return aNumeric ? -1 : 1;  // numeric identifiers sort first
  // Other identifiers sort by character code, which puts "RC" before "alpha".
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Subtracting instead would wrap for unsigned values and lose the sign.
int compareNumber(std::uint64_t a, std::uint64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// Peels the text from the right: "1.2.3-rc.1+b5" gives the build part "b5", then the pre-release
// "rc.1", then the core "1.2.3". Errors quote the whole input.
Result<SemanticVersion> parseSemanticVersion(std::string_view text) {
  SemanticVersion v;
  std::string_view rest = text;

  // The build part must go first because it may contain "-". In "1.0.0+a-b" a search for the dash
  // first would find a pre-release that isn't there.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    Result<std::vector<std::string>> build =
        parseIdentifiers(rest.substr(plus + 1), false, "build");
    if (!build) return Error{build.error() + ": \"" + std::string(text) + "\""};
    v.buildMetadata = std::move(build).value();
    rest = rest.substr(0, plus);
  }
  // The first dash separates, so later ones belong to the identifiers: "1.0.0-x-y" has the single
  // identifier "x-y".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    Result<std::vector<std::string>> pre =
        parseIdentifiers(rest.substr(dash + 1), true, "pre-release");
    if (!pre) return Error{pre.error() + ": \"" + std::string(text) + "\""};
    v.preRelease = std::move(pre).value();
    rest = rest.substr(0, dash);
  }

  const std::size_t dot1 = rest.find('.');
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || rest.find('.', dot2 + 1) != std::string_view::npos) {
    return Error{"version must be major.minor.patch: \"" + std::string(text) + "\""};
  }
  const std::string_view parts[] = {rest.substr(0, dot1), rest.substr(dot1 + 1, dot2 - dot1 - 1),
                                    rest.substr(dot2 + 1)};
  const std::string_view names[] = {"major", "minor", "patch"};
  // The three arrays run in parallel, so the order of parts, names and fields must stay the same.
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    Result<std::uint64_t> n = parseNumber(parts[i], names[i]);
    if (!n) return Error{n.error() + ": \"" + std::string(text) + "\""};
    *fields[i] = n.value();
  }
  return v;
}

// Writes the pre-release before the build metadata, the order that parseSemanticVersion expects
// when it reads the text back.
std::string SemanticVersion::toString() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < preRelease.size(); ++i) out += (i == 0 ? "-" : ".") + preRelease[i];
  for (std::size_t i = 0; i < buildMetadata.size(); ++i) {
    out += (i == 0 ? "+" : ".") + buildMetadata[i];
  }
  return out;
}

// Returns -1, 0 or 1. Build metadata takes no part, so 1.0.0+a and 1.0.0+b compare as equal
// although their texts differ.
int SemanticVersion::compare(const SemanticVersion& other) const {
  if (const int c = compareNumber(major, other.major)) return c;
  if (const int c = compareNumber(minor, other.minor)) return c;
  if (const int c = compareNumber(patch, other.patch)) return c;
  // A version without pre-release ranks above the same version with one.
  if (preRelease.empty() || other.preRelease.empty()) {
    return compareNumber(preRelease.empty() ? 1 : 0, other.preRelease.empty() ? 1 : 0);
  }
  for (std::size_t i = 0; i < preRelease.size() && i < other.preRelease.size(); ++i) {
    if (const int c = compareIdentifier(preRelease[i], other.preRelease[i])) return c;
  }
  // When all shared identifiers are equal, the longer list ranks higher: 1.0.0-alpha is below
  // 1.0.0-alpha.1.
  return compareNumber(preRelease.size(), other.preRelease.size());
}

}  // namespace rivo::config
