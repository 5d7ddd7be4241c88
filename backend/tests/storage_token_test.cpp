/*
 * Checks the signed tokens that give access to one stored object for a limited time.
 * signObjectToken writes the expiry, a dot and a signature; checkObjectToken takes the same
 * secret, bucket and name together with the current time and answers valid, expired or invalid.
 * The crypto library must be started first, so each test does this itself and can run alone.
 */
#include "storage_token.h"

#include <gtest/gtest.h>

#include "crypto.h"

namespace rivo::backend {
namespace {

const std::string kSecret(40, 'k');

TEST(StorageToken, ValidUntilItsExpirySecond) {
  ASSERT_TRUE(initCrypto());
  const auto token = signObjectToken(kSecret, "capture-uploads", "w/u/a.pdf", 1000);
  // The last argument is the current time. The expiry second itself is already too late: 999
  // passes and 1000 does not.
  EXPECT_EQ(checkObjectToken(kSecret, "capture-uploads", "w/u/a.pdf", token, 999),
            TokenCheck::valid);
  EXPECT_EQ(checkObjectToken(kSecret, "capture-uploads", "w/u/a.pdf", token, 1000),
            TokenCheck::expired);
}

TEST(StorageToken, BoundToSecretBucketNameAndExpiry) {
  ASSERT_TRUE(initCrypto());
  const auto token = signObjectToken(kSecret, "capture-uploads", "w/u/a.pdf", 1000);
  // Starts at the dot, so a new expiry put in front gives a token of the right shape with an old
  // signature.
  const auto mac = token.substr(token.find('.'));
  std::string flipped = token;
  flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
  // Each row departs from the valid combination in one respect. "01000" is the same number as 1000
  // but different text, and is refused as well. The row with "." in front has two dots and no
  // expiry.
  const struct {
    std::string secret, bucket, name, token;
  } forged[] = {
      {kSecret + "x", "capture-uploads", "w/u/a.pdf", token},
      {kSecret, "other", "w/u/a.pdf", token},
      {kSecret, "capture-uploads", "w/u/b.pdf", token},
      {kSecret, "capture-uploads", "w/u/a.pdf", "2000" + mac},
      {kSecret, "capture-uploads", "w/u/a.pdf", "01000" + mac},
      {kSecret, "capture-uploads", "w/u/a.pdf", "-1000" + mac},
      {kSecret, "capture-uploads", "w/u/a.pdf", flipped},
      {kSecret, "capture-uploads", "w/u/a.pdf", ""},
      {kSecret, "capture-uploads", "w/u/a.pdf", "1000"},
      {kSecret, "capture-uploads", "w/u/a.pdf", "." + mac},
      // Field boundaries: the same bytes split differently between bucket and name.
      {kSecret, "capture-uploads/w", "u/a.pdf", token},
  };
  for (const auto& f : forged) {
    // Even an expired claim counts as forged, not as expired.
    EXPECT_EQ(checkObjectToken(f.secret, f.bucket, f.name, f.token, 5000), TokenCheck::invalid)
        << f.bucket << " " << f.name << " " << f.token;
  }
}

}  // namespace
}  // namespace rivo::backend
