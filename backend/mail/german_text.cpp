/*
 * Reduces a mail body to the sender's own words and splits them into sentences. `contentSentences`
 * first has `withoutQuotedReply` cut the body where `quoteStart` finds a quote or signature, then
 * goes through the remaining lines. Blank lines close a paragraph, a greeting is removed only at
 * the very start, and a closing line ends the reading. Each joined paragraph goes through
 * `splitSentences`. `oneLine` and `shorten` stand apart from this path and prepare text for
 * display in little space.
 */
#include "german_text.h"

#include <glib.h>

#include <algorithm>
#include <array>

#include "glib_ptr.h"
#include "letter_case.h"
#include "plain_text.h"

namespace rivo::mail {
namespace {

std::string trim(std::string_view s) {
  return std::string(text::trim(s, text::kLineBlanks));
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix);
}

// Gives at least one line, even for an empty text, and an empty last line after a final line
// break. The carriage return is removed so that whole-line comparisons such as the one with "-- "
// also work on CRLF mail.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    std::string line(
        text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// `lower` must already be trimmed and in lower case.
bool isDashRule(const std::string& lower, std::string_view words) {
  return startsWith(lower, "---") && lower.find(words) != std::string::npos;
}

// Where the quoted or forwarded part begins, as a line index (lines.size() when there is none).
std::size_t quoteStart(const std::vector<std::string>& ls) {
  // The first line that matches any of the marks wins, so the order of the checks inside the loop
  // does not change the result.
  for (std::size_t i = 0; i < ls.size(); ++i) {
    const std::string lower = text::lowerCase(trim(ls[i]));
    if (startsWith(lower, ">")) return i;
    // Compared with the untrimmed line: an indented "--" is not a signature mark.
    if (ls[i] == "-- " || ls[i] == "--") return i;
    if (isDashRule(lower, "ursprüngliche nachricht") || isDashRule(lower, "original message") ||
        isDashRule(lower, "weitergeleitete nachricht") || isDashRule(lower, "forwarded message")) {
      return i;
    }
    if ((startsWith(lower, "am ") && lower.find("schrieb") != std::string::npos) ||
        (startsWith(lower, "on ") && lower.find("wrote") != std::string::npos)) {
      // The colon at the end tells an attribution line from an ordinary sentence such as "Am
      // Montag schrieb ich dir."
      if (!lower.empty() && lower.back() == ':') return i;
    }
    if (startsWith(lower, "von:") || startsWith(lower, "from:")) {
      // "Von:" can also stand in normal text, so one of the next three lines must look like
      // another mail header.
      for (std::size_t j = i + 1; j < std::min(ls.size(), i + 4); ++j) {
        const std::string next = text::lowerCase(trim(ls[j]));
        if (startsWith(next, "gesendet:") || startsWith(next, "sent:") || startsWith(next, "an:") ||
            startsWith(next, "to:") || startsWith(next, "datum:")) {
          return i;
        }
      }
    }
  }
  return ls.size();
}

// Matched as prefixes of a lower-cased line, so entries must be in lower case.
constexpr std::array<std::string_view, 24> kClosings{"viele grüße",
                                                     "viele grüsse",
                                                     "beste grüße",
                                                     "liebe grüße",
                                                     "herzliche grüße",
                                                     "freundliche grüße",
                                                     "mit freundlichen",
                                                     "mit besten grüßen",
                                                     "schöne grüße",
                                                     "sonnige grüße",
                                                     "grüße aus",
                                                     "gruß",
                                                     "grüße",
                                                     "mfg",
                                                     "lg",
                                                     "vg",
                                                     "best regards",
                                                     "kind regards",
                                                     "regards",
                                                     "cheers",
                                                     "danke und grüße",
                                                     "gesendet von meinem",
                                                     "sent from my",
                                                     "beste grüsse"};

bool isClosing(const std::string& lower) {
  for (auto c : kClosings) {
    if (!startsWith(lower, c)) continue;
    // The closing word alone or followed by a comma, blank or sign, not a longer word.
    if (lower.size() == c.size()) return true;
    // "lg anna" is a closing, while "grußkarte" is not, because a letter follows "gruß". The index
    // is a byte offset, which is fine here as the whole entry has matched.
    const char next = lower[c.size()];
    if (next == ',' || next == ' ' || next == '!' || next == '.') return true;
  }
  return false;
}

constexpr std::array<std::string_view, 17> kGreetings{
    "hallo",       "hi",           "hey",           "guten tag", "guten morgen",
    "guten abend", "sehr geehrte", "sehr geehrter", "liebe",     "lieber",
    "moin",        "servus",       "grüß gott",     "grüezi",    "dear",
    "hello",       "ihr lieben"};

// Removes a leading greeting: the whole line when it is only the greeting ("Hallo Herr Krause,"),
// else the words up to the first comma.
std::string withoutGreeting(const std::string& line) {
  const std::string lower = text::lowerCase(line);
  for (auto g : kGreetings) {
    if (!startsWith(lower, g)) continue;
    // Skips entries that are only the start of a longer word: "hier" is not "hi", and "lieber"
    // fails at "liebe" but matches its own entry later.
    if (lower.size() > g.size() && lower[g.size()] != ' ' && lower[g.size()] != ',' &&
        lower[g.size()] != '!') {
      continue;
    }
    const auto comma = line.find_first_of(",!");
    // Without a comma or exclamation mark, a line of up to 60 bytes counts as nothing but
    // greeting; a longer one probably carries content and is kept whole.
    if (comma == std::string::npos) return line.size() <= 60 ? std::string() : line;
    // Cuts the original line, not the lower-cased one: "Hallo Herr Krause, passt Montag?" leaves
    // "passt Montag?".
    return trim(std::string_view(line).substr(comma + 1));
  }
  return line;
}

// Stored in lower case and without the final dot, which `endsWithAbbreviation` removes before the
// lookup.
constexpr std::array<std::string_view, 16> kAbbreviations{"z",   "b",   "bzw",  "ca",  "u", "a",
                                                          "nr",  "dr",  "hr",   "fr",  "d", "h",
                                                          "usw", "ggf", "evtl", "inkl"};

bool endsWithAbbreviation(const std::string& sentence) {
  const auto space = sentence.find_last_of(" (");
  std::string word =
      text::lowerCase(space == std::string::npos ? sentence : sentence.substr(space + 1));
  if (!word.empty() && word.back() == '.') word.pop_back();
  // A dot standing alone after a blank does not end a sentence either.
  if (word.empty()) return true;
  // Numbers and dates ("14.3.") do not end a sentence.
  if (std::all_of(word.begin(), word.end(),
                  [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
    return true;
  return std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
}

// Splits at ".", "!" or "?" before a blank or the end. In "Passt der 14.3. um 10? Danke" the first
// dot has a digit after it and the second ends a number, so the first cut comes at "?". The rest,
// "Danke", is added after the loop although it has no end mark.
void splitSentences(const std::string& paragraph, std::vector<std::string>& out) {
  std::string current;
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    current += paragraph[i];
    const char c = paragraph[i];
    if (c != '.' && c != '!' && c != '?') continue;
    const bool atEnd = i + 1 >= paragraph.size() || paragraph[i + 1] == ' ';
    if (!atEnd) continue;
    if (c == '.' && endsWithAbbreviation(current)) continue;
    if (auto s = trim(current); !s.empty()) out.push_back(s);
    current.clear();
  }
  if (auto s = trim(current); !s.empty()) out.push_back(s);
}

}  // namespace

// Empty when the body begins with the quoted part.
std::string withoutQuotedReply(std::string_view body) {
  const auto ls = lines(body);
  const std::size_t end = quoteStart(ls);
  std::string out;
  for (std::size_t i = 0; i < end; ++i) {
    out += ls[i];
    out += '\n';
  }
  return trim(out);
}

std::vector<std::string> contentSentences(std::string_view body) {
  std::vector<std::string> out;
  std::string paragraph;
  auto flush = [&] {
    if (!paragraph.empty()) splitSentences(paragraph, out);
    paragraph.clear();
  };
  for (const auto& raw : lines(withoutQuotedReply(body))) {
    const std::string line = trim(raw);
    if (line.empty()) {
      flush();
      continue;
    }
    // Leaves the loop for good, so names and contact lines below the closing are not read. The
    // paragraph still open is saved by the `flush` after the loop.
    if (isClosing(text::lowerCase(line))) break;
    // A dropped greeting leaves both buffers empty, so a second greeting line right below it is
    // removed as well.
    const std::string content = paragraph.empty() && out.empty() ? withoutGreeting(line) : line;
    if (content.empty()) continue;
    // The blank between joined lines also lets `splitSentences` recognise an end mark that stood
    // at a line break.
    paragraph += paragraph.empty() ? content : " " + content;
  }
  flush();
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is only remembered here and written before the next visible character, so none
      // appears at the start or the end.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string shorten(std::string_view text, std::size_t maxChars) {
  const std::string s(text);
  if (static_cast<std::size_t>(g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size()))) <= maxChars)
    return s;
  // Counts code points, not bytes, so the cut never falls inside a character; one place is kept
  // for "…".
  const char* cut = g_utf8_offset_to_pointer(s.c_str(), static_cast<glong>(maxChars) - 1);
  std::string head(s.c_str(), static_cast<std::size_t>(cut - s.c_str()));
  const auto space = head.find_last_of(' ');
  // Goes back to a blank only in the second half, so one long word does not cost most of the text.
  // With `maxChars` 10, "Termin am Montag" is first cut to "Termin am"; the blank at 6 is past 4,
  // which gives "Termin…".
  if (space != std::string::npos && space > head.size() / 2) head.resize(space);
  while (!head.empty() && (head.back() == ' ' || head.back() == ',' || head.back() == ':')) {
    head.pop_back();
  }
  return head + "…";
}

}  // namespace rivo::mail
