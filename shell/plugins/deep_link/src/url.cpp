/*
 * Parses an absolute URL with a state machine and writes a parsed one back as text. parseUrl()
 * strips the input, then feeds it byte by byte, plus one end marker, to the current state. States
 * collect text in `buffer`, store finished parts in the Url and name the next state, stepping
 * `pointer` back when that state must see the same character. The scheme is settled first because
 * isSpecial() steers later choices. Parts are stored already encoded, so serialize() only joins
 * them with delimiters.
 */
#include "rivo/plugins/deep_link/url.h"

#include "host_parser.h"
#include "percent_encoding.h"
#include "rivo/ascii.h"

namespace rivo::plugins::deep_link {
namespace {

// SchemeStart is the entry. Path and OpaquePath exclude each other, and Query and Fragment can
// follow either.
enum class State {
  SchemeStart,
  Scheme,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  PathOrAuthority,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// Bytes are read as 0 to 255, so -1 cannot clash with one. The round that sees it lets the current
// state store what it has collected.
constexpr int kEnd = -1;

// The parser reads code units as int (kEnd past the end); only ASCII ones can be letters.
bool isAlpha(int c) {
  return c >= 0 && c < 0x80 && ascii::isAlpha(static_cast<char>(c));
}
bool isDigit(int c) {
  return c >= 0 && c < 0x80 && ascii::isDigit(static_cast<char>(c));
}
char lower(int c) {
  return ascii::toLower(static_cast<char>(c));
}

// "file" has no default here, and an empty result never equals a parsed port.
std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool isSpecialScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// "C:" matches in both modes, "C|" only when normalizedOnly is false.
bool isWindowsDriveLetter(std::string_view s, bool normalizedOnly) {
  return s.size() == 2 && isAlpha(s[0]) && (s[1] == ':' || (!normalizedOnly && s[1] == '|'));
}

bool isSingleDot(std::string_view s) {
  return s == "." || ascii::toLower(s) == "%2e";
}
// Escaped dots count as well; they arrive here intact because the path encoding leaves '%' alone.
bool isDoubleDot(std::string_view s) {
  const std::string l = ascii::toLower(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

void shortenPath(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 && isWindowsDriveLetter(url.path[0], true)) {
    return;
  }
  if (!url.path.empty()) url.path.pop_back();
}

// Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
std::string preprocess(std::string_view input) {
  std::size_t start = 0;
  std::size_t end = input.size();
  while (start < end && static_cast<unsigned char>(input[start]) <= 0x20) ++start;
  while (end > start && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string out;
  for (std::size_t i = start; i < end; ++i) {
    if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r') out += input[i];
  }
  return out;
}

}  // namespace

bool Url::isSpecial() const {
  return isSpecialScheme(scheme);
}

std::string Url::serialize() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  }
  if (hasOpaquePath) {
    out += opaquePath;
  } else {
    if (!host && path.size() > 1 && path[0].empty()) out += "/.";
    for (const auto& segment : path) out += "/" + segment;
  }
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<Url> parseUrl(std::string_view rawInput) {
  const std::string input = preprocess(rawInput);
  Url url;
  State state = State::SchemeStart;
  std::string buffer;
  bool atSignSeen = false;
  bool insideBrackets = false;
  bool passwordTokenSeen = false;
  const auto fail = [](const std::string& why) { return Result<Url>(Error{why}); };

  // `pointer` may step back below 0 (wrapping) to have the next round read the same character.
  for (std::size_t pointer = 0; pointer <= input.size(); ++pointer) {
    const int c = pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : kEnd;
    const std::string_view rest =
        pointer + 1 <= input.size() ? std::string_view(input).substr(pointer + 1) : "";
    // Taken before the switch, so in the round that stores the scheme it is still out of date; the
    // Scheme state therefore asks url.isSpecial() again.
    const bool special = url.isSpecial();
    switch (state) {
      case State::SchemeStart:
        if (!isAlpha(c)) return fail("not an absolute URL");
        buffer += lower(c);
        state = State::Scheme;
        break;

      case State::Scheme:
        if (isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.') {
          buffer += lower(c);
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          if (url.scheme == "file") {
            state = State::File;
          } else if (url.isSpecial()) {
            state = State::SpecialAuthoritySlashes;
          } else if (!rest.empty() && rest[0] == '/') {
            state = State::PathOrAuthority;
            ++pointer;
          } else {
            url.hasOpaquePath = true;
            state = State::OpaquePath;
          }
        } else {
          return fail("not an absolute URL");
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && !rest.empty() && rest[0] == '/') {
          ++pointer;
        } else {
          --pointer;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --pointer;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::Authority:
        if (c == '@') {
          if (atSignSeen) buffer = "%40" + buffer;
          atSignSeen = true;
          for (const char b : buffer) {
            // Only the first colon separates name and password; later ones are encoded, so
            // "u:p:q@" gives the password "p%3Aq".
            if (b == ':' && !passwordTokenSeen) {
              passwordTokenSeen = true;
              continue;
            }
            appendPercentEncoded(passwordTokenSeen ? url.password : url.username,
                                 std::string_view(&b, 1), EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (atSignSeen && buffer.empty()) return fail("credentials without a host");
          pointer -= buffer.size() + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Host:
        // Colons inside brackets belong to the address, so "[::1]:80" is split at the last one
        // only.
        if (c == ':' && !insideBrackets) {
          if (buffer.empty()) return fail("missing host");
          auto host = parseHost(buffer, !special);
          if (!host) return fail(host.error());
          url.host = std::move(host.value());
          buffer.clear();
          state = State::Port;
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --pointer;
          if (special && buffer.empty()) return fail("missing host");
          auto host = parseHost(buffer, !special);
          if (!host) return fail(host.error());
          url.host = std::move(host.value());
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') insideBrackets = true;
          if (c == ']') insideBrackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (isDigit(c)) {
          buffer += static_cast<char>(c);
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            unsigned long value = 0;
            for (const char d : buffer) {
              value = value * 10 + static_cast<unsigned long>(d - '0');
              // Checked after each digit, so a long number fails before it can overflow, while
              // leading zeros do no harm.
              if (value > 65535) return fail("port out of range");
            }
            const auto port = static_cast<std::uint16_t>(value);
            if (defaultPort(url.scheme) == port) {
              url.port.reset();
            } else {
              url.port = port;
            }
            buffer.clear();
          }
          state = State::PathStart;
          --pointer;
        } else {
          return fail("invalid port");
        }
        break;

      case State::File:
        url.host = "";
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::FileHost:
        if (c == kEnd || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer;
          if (isWindowsDriveLetter(buffer, false)) {
            state = State::Path;
          } else if (buffer.empty()) {
            url.host = "";
            state = State::PathStart;
          } else {
            auto host = parseHost(buffer, false);
            if (!host) return fail(host.error());
            url.host = host.value() == "localhost" ? "" : host.value();
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --pointer;
        } else if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (c != kEnd) {
          state = State::Path;
          if (c != '/') --pointer;
        }
        break;

      case State::Path:
        if (c == kEnd || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (special && c == '\\');
          if (isDoubleDot(buffer)) {
            shortenPath(url);
            // Without a slash after it, ".." ends the path, and the empty segment keeps the
            // closing slash: "/a/b/.." becomes "/a/".
            if (!slash) url.path.emplace_back();
          } else if (isSingleDot(buffer) && !slash) {
            url.path.emplace_back();
          } else if (!isSingleDot(buffer)) {
            if (url.scheme == "file" && url.path.empty() && isWindowsDriveLetter(buffer, false)) {
              buffer[1] = ':';
            }
            url.path.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url.query = "";
            state = State::Query;
          } else if (c == '#') {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          const char b = static_cast<char>(c);
          appendPercentEncoded(buffer, std::string_view(&b, 1), EncodeSet::Path);
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (c != kEnd) {
          const char b = static_cast<char>(c);
          // The opaque path is not split, so dots and slashes in it stay as written.
          appendPercentEncoded(url.opaquePath, std::string_view(&b, 1), EncodeSet::C0Control);
        }
        break;

      case State::Query:
        if (c == kEnd || c == '#') {
          // In special URLs an apostrophe in the query becomes %27; elsewhere it stays.
          appendPercentEncoded(*url.query, buffer,
                               special ? EncodeSet::SpecialQuery : EncodeSet::Query);
          buffer.clear();
          if (c == '#') {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Fragment:
        // No character ends the fragment, so a second '#' becomes part of it.
        if (c != kEnd) {
          const char b = static_cast<char>(c);
          appendPercentEncoded(*url.fragment, std::string_view(&b, 1), EncodeSet::Fragment);
        }
        break;
    }
  }
  // Input without a scheme and colon does not get here: an empty string fails in SchemeStart and
  // "abc" in Scheme, at kEnd.
  return url;
}

}  // namespace rivo::plugins::deep_link
