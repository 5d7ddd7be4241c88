/*
 * Converts the page colour between the engine's CSS form, the Rgb value and the "#rrggbb" line in
 * the file. Both parsers are strict and yield nothing instead of a partly read colour, so a
 * damaged file counts as no kept colour. Saving goes through a second file that is then renamed
 * over the first.
 */
#include "rivo/shell/page_background.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

namespace rivo::shell {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The whole text must be one decimal number from 0 to 255: "300", "-1", "15.5" and an empty part
// are all rejected.
std::optional<std::uint8_t> channel(std::string_view text) {
  text = trimmed(text);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Callers pass two characters, so the value is at most 255 and the cast loses nothing. Checking
// the end rejects half-valid pairs such as "0g".
std::optional<std::uint8_t> hexByte(std::string_view two) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
  if (error != std::errc() || end != two.data() + two.size()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<Rgb> parseComputedColour(std::string_view css) {
  css = trimmed(css);
  bool withAlpha = false;
  if (css.starts_with("rgba(")) {
    withAlpha = true;
    css.remove_prefix(5);
  } else if (css.starts_with("rgb(")) {
    css.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  if (!css.ends_with(')')) return std::nullopt;
  css.remove_suffix(1);

  std::vector<std::string_view> parts;
  // Splits at each comma: "15, 15, 16" gives "15", " 15" and " 16", and channel() strips the
  // spaces. At least one part is stored, possibly empty, so "rgb()" fails the count below.
  for (std::size_t at = 0;;) {
    const std::size_t comma = css.find(',', at);
    parts.push_back(css.substr(at, comma == std::string_view::npos ? comma : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  if (parts.size() != (withAlpha ? 4u : 3u)) return std::nullopt;
  // Compared as text, so "0.5" is refused, but so is "1.0".
  if (withAlpha && trimmed(parts[3]) != "1") return std::nullopt;
  const auto red = channel(parts[0]);
  const auto green = channel(parts[1]);
  const auto blue = channel(parts[2]);
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

std::string colourText(Rgb colour) {
  // Seven characters such as "#0f0f10" plus the terminating zero fill the array exactly.
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text.data();
}

std::optional<Rgb> parseColourText(std::string_view text) {
  text = trimmed(text);
  // The fixed length keeps the three substr() calls below in range. Only spaces are trimmed, so a
  // trailing tab makes the text invalid.
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  const auto red = hexByte(text.substr(1, 2));
  const auto green = hexByte(text.substr(3, 2));
  const auto blue = hexByte(text.substr(5, 2));
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

std::optional<Rgb> readKeptBackground(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // Only the first line counts; a missing file and an empty one give the same result.
  if (!in || !std::getline(in, line)) return std::nullopt;
  return parseColourText(line);
}

Status keepBackground(const std::filesystem::path& file, Rgb colour) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return Error{"cannot create " + file.parent_path().string() + ": " + error.message()};
  // The new file sits beside the old one, so the rename stays within one directory. If writing
  // fails, the old colour is still in place.
  const std::filesystem::path next = file.string() + ".new";
  {
    std::ofstream out(next, std::ios::trunc);
    out << colourText(colour) << "\n";
    // Closing flushes the buffer, so a write error that shows up only then is still caught by the
    // check below.
    out.close();
    if (!out) return Error{"cannot write " + next.string()};
  }
  std::filesystem::rename(next, file, error);
  if (error) return Error{"cannot replace " + file.string() + ": " + error.message()};
  return okStatus();
}

}  // namespace rivo::shell
