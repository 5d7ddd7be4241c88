#pragma once
// An image the page holds by resource id: straight RGBA, 8 bits per channel, rows without gaps.
// Decoding goes through gdk-pixbuf, so every format its loaders know (PNG, JPEG, ICO, …) works.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rivo/result.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/resources.h"

namespace rivo::shell::modules {

class ImageResource final : public Resource {
 public:
  static Result<std::shared_ptr<ImageResource>> fromRgba(std::vector<std::uint8_t> rgba,
                                                         std::uint32_t width, std::uint32_t height);
  static Result<std::shared_ptr<ImageResource>> fromEncoded(const std::vector<std::uint8_t>& bytes);
  static Result<std::shared_ptr<ImageResource>> fromFile(const std::string& path);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // A new pixbuf over a copy of the pixels (the caller owns the reference).
  GdkPixbuf* toPixbuf() const;

 private:
  ImageResource(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}
  static Result<std::shared_ptr<ImageResource>> fromPixbuf(GdkPixbuf* pixbuf);

  std::vector<std::uint8_t> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

// A byte argument: an array of numbers 0–255, or the raw bytes of a binary payload.
Result<std::vector<std::uint8_t>> requireBytes(const CommandArgs& read, const Json& args,
                                               std::string_view key);

// An image argument as menus and the tray take it: a resource id, encoded bytes, or a file path.
Result<std::shared_ptr<ImageResource>> imageArgument(AppHandle& app, const Json& value);

}  // namespace rivo::shell::modules
