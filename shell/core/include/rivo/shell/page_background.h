#pragma once
// The colour the page last showed behind everything, kept from one run to the next, so that the
// window and the web view open on it: before the page has drawn its first frame they would show
// the engine's white, a flash in a dark theme.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::shell {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A computed CSS colour as the engine writes it, "rgb(15, 15, 16)" or "rgba(…, 1)"; nothing for a
// colour that is not opaque (a transparent page shows what lies beneath it) or not of that form.
std::optional<Rgb> parseComputedColour(std::string_view css);

// "#0f0f10", as kept in the file.
std::string colourText(Rgb colour);
std::optional<Rgb> parseColourText(std::string_view text);

// The kept colour, or nothing when there is none or it cannot be read.
std::optional<Rgb> readKeptBackground(const std::filesystem::path& file);
// Replaces the kept colour in one step, so that a reader never sees half a file.
Status keepBackground(const std::filesystem::path& file, Rgb colour);

}  // namespace rivo::shell
