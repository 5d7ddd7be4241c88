/*
 * Turns encoded bytes, files and raw pixels into images held as RGBA, and back into a GdkPixbuf.
 * gdk-pixbuf does the decoding; fromEncoded and fromFile both go through fromPixbuf, which drops
 * row padding, and end in fromRgba, which compares the data with the size. requireBytes and
 * imageArgument stand in front and read the page's JSON. Failures come back as Result errors.
 */
#include "image_resource.h"

#include <cstring>
#include <functional>
#include <limits>

#include "rivo/shell/app_handle.h"

namespace rivo::shell::modules {
namespace {

// Owns one reference and drops it at the end of the scope; null is allowed. Do not copy it, since
// both copies would drop the same reference.
struct PixbufRef {
  GdkPixbuf* pixbuf;
  ~PixbufRef() {
    if (pixbuf != nullptr) g_object_unref(pixbuf);
  }
};

// Takes over `error` and frees it, so the caller must not use it afterwards. The fallback serves
// calls that failed without setting one.
std::string errorText(GError* error, std::string_view fallback) {
  std::string text = error != nullptr ? error->message : std::string(fallback);
  if (error != nullptr) g_error_free(error);
  return text;
}

// Accepts a binary value or an array of integers from 0 to 255. `bad` gets the value at fault: the
// whole value if it is no array, else the first wrong item, which is 256 for [1,256].
Result<std::vector<std::uint8_t>> bytesOf(const Json& value,
                                          const std::function<Error(const Json&)>& bad) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  if (!value.is_array()) return bad(value);
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const Json& item : value) {
    // An unsigned number too large for int64 turns negative in the conversion and is refused as
    // well.
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
      return bad(item);
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

}  // namespace

Result<std::shared_ptr<ImageResource>> ImageResource::fromRgba(std::vector<std::uint8_t> rgba,
                                                               std::uint32_t width,
                                                               std::uint32_t height) {
  // Needed before the size check, which a 0x5 image with no data would pass.
  if (width == 0 || height == 0) return Error{"an image needs a width and a height"};
  if (rgba.size() != std::uint64_t{width} * height * 4)
    return Error{"the RGBA data holds " + std::to_string(rgba.size()) + " bytes, not " +
                 std::to_string(std::uint64_t{width} * height * 4) + " for " +
                 std::to_string(width) + "x" + std::to_string(height)};
  return std::shared_ptr<ImageResource>(new ImageResource(std::move(rgba), width, height));
}

Result<std::shared_ptr<ImageResource>> ImageResource::fromPixbuf(GdkPixbuf* decoded) {
  // Makes a new pixbuf, so `decoded` stays the caller's. FALSE means that no colour is turned
  // transparent.
  PixbufRef withAlpha{gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0)};
  if (withAlpha.pixbuf == nullptr) return Error{"the image cannot be converted to RGBA"};
  const auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(withAlpha.pixbuf));
  const auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(withAlpha.pixbuf));
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(withAlpha.pixbuf));
  const guchar* pixels = gdk_pixbuf_read_pixels(withAlpha.pixbuf);
  std::vector<std::uint8_t> rgba(width * height * 4);
  // Rows in a pixbuf may be padded, so they are copied one at a time: at width 3, row 2 goes from
  // 2 * stride to byte 24.
  for (std::size_t row = 0; row < height; ++row)
    std::memcpy(rgba.data() + row * width * 4, pixels + row * stride, width * 4);
  return fromRgba(std::move(rgba), static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(height));
}

Result<std::shared_ptr<ImageResource>> ImageResource::fromEncoded(
    const std::vector<std::uint8_t>& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  // Closing ends the decoding and can itself fail, for example on data that is cut short, so both
  // calls must succeed.
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
                       gdk_pixbuf_loader_close(loader, &error);
  if (!written) {
    // GLib calls that reject their arguments, such as a null data pointer, return FALSE and set no
    // error. The loader is then still open and is closed before its release.
    if (error == nullptr) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return Error{"the image cannot be read: " + errorText(error, "unknown format")};
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);  // owned by the loader
  auto image = pixbuf != nullptr ? fromPixbuf(pixbuf)
                                 : Result<std::shared_ptr<ImageResource>>(
                                       Error{"the image cannot be read: no picture in the data"});
  // Only now, after fromPixbuf has copied the pixels, may the loader go, as it takes its pixbuf
  // along.
  g_object_unref(loader);
  return image;
}

Result<std::shared_ptr<ImageResource>> ImageResource::fromFile(const std::string& path) {
  GError* error = nullptr;
  PixbufRef pixbuf{gdk_pixbuf_new_from_file(path.c_str(), &error)};
  if (pixbuf.pixbuf == nullptr) return Error{"the image cannot be read: " + errorText(error, path)};
  return fromPixbuf(pixbuf.pixbuf);
}

// The pixbuf gets its own copy, freed by the callback, so it may outlive this image. The caller
// owns the returned reference.
GdkPixbuf* ImageResource::toPixbuf() const {
  auto* copy = static_cast<guchar*>(g_memdup2(rgba_.data(), rgba_.size()));
  return gdk_pixbuf_new_from_data(
      copy, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(width_), static_cast<int>(height_),
      static_cast<int>(width_) * 4, [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
}

Result<std::vector<std::uint8_t>> requireBytes(const CommandArgs& read, const Json& args,
                                               std::string_view key) {
  // A binary request body is itself the data, so `key` is not looked up, and bytesOf returns
  // before it could call the error function.
  if (args.is_binary()) return bytesOf(args, [](const Json&) { return Error{""}; });
  auto value = read.requireValue(key);
  if (!value) return Error{value.error()};
  return bytesOf(value.value(), [&](const Json& found) {
    return Error{read.invalidArgs(key, invalidTypeText(found, "u8"))};
  });
}

// A number is a resource id, a string a file path, and a binary value or array an encoded image.
Result<std::shared_ptr<ImageResource>> imageArgument(AppHandle& app, const Json& value) {
  if (value.is_number_unsigned() || value.is_number_integer()) {
    const auto rid = value.get<std::int64_t>();
    // Checked before the cast, which could otherwise wrap to the id of a different resource.
    if (rid < 0 || rid > std::numeric_limits<ResourceId>::max())
      return Error{"no image " + value.dump()};
    return app.resources().require<ImageResource>(static_cast<ResourceId>(rid), "image");
  }
  if (value.is_string()) return ImageResource::fromFile(value.get<std::string>());
  auto bytes = bytesOf(value, [](const Json& found) {
    return Error{invalidTypeText(found, "an image: resource id, bytes or path")};
  });
  if (!bytes) return Error{bytes.error()};
  return ImageResource::fromEncoded(bytes.value());
}

}  // namespace rivo::shell::modules
