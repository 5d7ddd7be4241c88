/*
 * Produces the window icon as RGBA pixels of a requested square size from a set of embedded PNG
 * files. The file names alone decide which image is taken; it is then decoded with gdk-pixbuf,
 * scaled if its real size differs, and copied into tightly packed rows. A failure at any step
 * gives nullopt, and no other image is tried in its place.
 */
#include "rivo/config/window_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <string_view>

namespace rivo::config {
namespace {

// Each smart pointer below owns one GObject reference and gives it back here.
struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, GObjectUnref>;
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectUnref>;

// The n of a name "<n>x<n>.png", or 0.
int sizeFromName(std::string_view name) {
  int size = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), size);
  if (ec != std::errc{} || size <= 0) return 0;
  const std::string expected = "x" + std::to_string(size) + ".png";
  return std::string_view(end, static_cast<std::size_t>(name.data() + name.size() - end)) ==
                 expected
             ? size
             : 0;
}

// The decoder shows a cut-off PNG as far as it goes; a complete file ends with its IEND chunk.
bool endsWithIend(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kIend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  // The size test keeps the iterator from moving before the start of short input. Bytes appended
  // after the final chunk make the file fail as well.
  return bytes.size() >= sizeof kIend &&
         std::equal(std::begin(kIend), std::end(kIend), bytes.end() - sizeof kIend);
}

PixbufPtr decodePng(std::span<const std::uint8_t> bytes) {
  if (!endsWithIend(bytes)) return nullptr;
  GError* error = nullptr;
  LoaderPtr loader(gdk_pixbuf_loader_new_with_type("png", &error));
  if (!loader) {
    g_clear_error(&error);
    return nullptr;
  }
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error);
  // Closing is required even after a failed write; its error then adds nothing.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  // Clearing accepts an error that was never set, so this one call serves success and both kinds
  // of failure.
  g_clear_error(&error);
  if (!written || !closed) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return nullptr;
  // The loader owns the pixbuf it returns and is released on leaving this function, so the caller
  // needs a reference of its own.
  return PixbufPtr(GDK_PIXBUF(g_object_ref(pixbuf)));
}

std::optional<DefaultWindowIcon> toRgba(GdkPixbuf* source) {
  if (gdk_pixbuf_get_colorspace(source) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(source) != 8) {
    return std::nullopt;
  }
  // This gives four channels per pixel in a new pixbuf. With FALSE no colour is turned
  // transparent, and the three zeros have no effect.
  PixbufPtr withAlpha(gdk_pixbuf_add_alpha(source, FALSE, 0, 0, 0));
  if (!withAlpha) return std::nullopt;
  const int width = gdk_pixbuf_get_width(withAlpha.get());
  const int height = gdk_pixbuf_get_height(withAlpha.get());
  const int stride = gdk_pixbuf_get_rowstride(withAlpha.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(withAlpha.get());
  if (width <= 0 || height <= 0 || pixels == nullptr) return std::nullopt;

  DefaultWindowIcon icon;
  icon.width = static_cast<std::uint32_t>(width);
  icon.height = static_cast<std::uint32_t>(height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  icon.rgba.reserve(rowBytes * icon.height);
  for (int y = 0; y < height; ++y) {
    // Rows may be padded, so the source advances by the stride while only width * 4 bytes are
    // copied, 128 for a width of 32. Copying the buffer in one go would carry the padding into the
    // icon.
    const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    icon.rgba.insert(icon.rgba.end(), row, row + rowBytes);
  }
  return icon;
}

}  // namespace

std::optional<DefaultWindowIcon> loadWindowIcon(std::span<const EmbeddedFile> images, int size) {
  if (size <= 0) size = kLargeIconSize;

  const EmbeddedFile* exact = nullptr;
  const EmbeddedFile* larger = nullptr;  // the smallest image above `size`
  const EmbeddedFile* largest = nullptr;
  int largerSize = 0;
  int largestSize = 0;
  for (const EmbeddedFile& image : images) {
    // Names without a usable size give 0, and none of the three tests below can pick them, since
    // `size` is positive and largestSize starts at 0.
    const int n = sizeFromName(image.name);
    if (n == size) exact = &image;
    if (n > size && (larger == nullptr || n < largerSize)) {
      larger = &image;
      largerSize = n;
    }
    if (n > largestSize) {
      largest = &image;
      largestSize = n;
    }
  }

  // With images of 32 and 128, a request for 64 takes 128 and one for 256 also takes 128, as the
  // largest there is. Shrinking is preferred because enlarging adds no detail.
  const EmbeddedFile* chosen = exact != nullptr ? exact : (larger != nullptr ? larger : largest);
  if (chosen == nullptr) return std::nullopt;
  PixbufPtr pixbuf = decodePng(chosen->bytes);
  if (!pixbuf) return std::nullopt;
  // The decoded size is checked because the name may not match the content. An image that isn't
  // square is stretched to fit.
  if (gdk_pixbuf_get_width(pixbuf.get()) != size || gdk_pixbuf_get_height(pixbuf.get()) != size) {
    // The scaled copy is made before reset releases the old pixbuf, so the source stays valid
    // during the call.
    pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), size, size, GDK_INTERP_HYPER));
    if (!pixbuf) return std::nullopt;
  }
  return toRgba(pixbuf.get());
}

}  // namespace rivo::config
