/*
 * Checks that loadWindowIcon returns a square RGBA image of the requested size from the built-in
 * icon files, scaling where no file fits, and an empty optional when the files are missing,
 * damaged or misnamed.
 */
#include "rivo/config/window_icon.h"

#include <gtest/gtest.h>

namespace rivo::config {
namespace {

TEST(WindowIcon, PicksTheImageOfTheRequestedSize) {
  struct Case {
    int requested;
    std::uint32_t size;
  };
  // Zero and negative requests fall back to 32.
  for (const Case c : {Case{0, 32}, Case{-5, 32}, Case{32, 32}, Case{48, 48}, Case{16, 16},
                       Case{20, 20} /* scaled from 24 */, Case{512, 512} /* from 256 */}) {
    const std::optional<DefaultWindowIcon> icon = loadWindowIcon(appIconFiles(), c.requested);
    ASSERT_TRUE(icon.has_value()) << c.requested;
    EXPECT_EQ(icon->width, c.size) << c.requested;
    EXPECT_EQ(icon->height, c.size) << c.requested;
    // Four bytes a pixel, so size 32 gives 32 * 32 * 4 = 4096 bytes.
    EXPECT_EQ(icon->rgba.size(), std::size_t{c.size} * c.size * 4) << c.requested;
  }
}

TEST(WindowIcon, ImageHasOpaqueBrandPixelsAndTransparentCorners) {
  const std::optional<DefaultWindowIcon> icon = loadWindowIcon(appIconFiles(), 32);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->rgba[3], 0);  // top-left corner is outside the rounded square
  // Row 16, column 3: (16 * 32 + 3) * 4 = 2060 is the red byte, with blue at +2 and alpha at +3.
  const std::size_t leftMiddle = (16 * 32 + 3) * 4;
  EXPECT_EQ(icon->rgba[leftMiddle + 3], 255);
  EXPECT_GT(icon->rgba[leftMiddle + 2], icon->rgba[leftMiddle]);  // blue
}

TEST(WindowIcon, MissingOrDamagedImagesGiveNoIcon) {
  EXPECT_FALSE(loadWindowIcon({}, 32).has_value());

  // Begins like a PNG but breaks off within the signature.
  const std::uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  const EmbeddedFile damaged[] = {{"32x32.png", garbage}};
  EXPECT_FALSE(loadWindowIcon(damaged, 32).has_value());

  const auto real = appIconFiles();
  // The bytes are a real image; only the name, which states no size, makes the lookup fail.
  const EmbeddedFile misnamed[] = {{"icon.png", real[0].bytes}};
  EXPECT_FALSE(loadWindowIcon(misnamed, 32).has_value());

  const auto png = real[2].bytes;  // truncated in the middle of the image data
  const EmbeddedFile truncated[] = {{"32x32.png", png.first(png.size() / 2)}};
  EXPECT_FALSE(loadWindowIcon(truncated, 32).has_value());
}

}  // namespace
}  // namespace rivo::config
