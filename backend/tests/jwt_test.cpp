/*
 * Signs tokens and verifies them against a secret and a time passed in by the caller, so expiry is
 * tested without a clock; password hashing, base64url and SHA-256 are checked alongside. Each test
 * initialises the crypto library itself, because any of them may be run alone.
 */
#include "jwt.h"

#include <gtest/gtest.h>

#include "crypto.h"

namespace rivo::backend {
namespace {

const std::string kSecret = "0123456789abcdef0123456789abcdef";

TEST(Jwt, SignedTokenVerifiesUntilExpiry) {
  ASSERT_TRUE(initCrypto());
  const auto token = signJwt({{"sub", "u1"}, {"exp", 1000}}, kSecret);
  auto ok = verifyJwt(token, kSecret, 999);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok.value()["sub"], "u1");
  // The expiry second itself no longer counts: with exp 1000 the token holds at 999 and has
  // expired at 1000.
  auto expired = verifyJwt(token, kSecret, 1000);
  ASSERT_FALSE(expired);
  EXPECT_EQ(expired.error(), "JWT expired");
}

TEST(Jwt, RejectsTamperingOtherSecretsAndOtherAlgorithms) {
  ASSERT_TRUE(initCrypto());
  const auto token = signJwt({{"sub", "u1"}, {"exp", 1000}}, kSecret);
  EXPECT_FALSE(verifyJwt(token, kSecret + "x", 1));
  std::string tampered = token;
  // Flips the lowest bit of the second payload character, turning "eyJ" into "exJ". The signature
  // is left alone and no longer fits.
  tampered[tampered.find('.') + 2] ^= 1;
  EXPECT_FALSE(verifyJwt(tampered, kSecret, 1));
  // Three parts with an empty signature, so the shape is right and the algorithm has to be the
  // ground for refusal.
  const std::string noneAlg =
      base64UrlEncode(R"({"alg":"none"})") + "." + base64UrlEncode(R"({"exp":1000})") + ".";
  EXPECT_FALSE(verifyJwt(noneAlg, kSecret, 1));
  for (const char* bad : {"", "a", "a.b", "a.b.c.d", "...", "!!.??.**"})
    EXPECT_FALSE(verifyJwt(bad, kSecret, 1)) << bad;
  // Correctly signed, but without an expiry it would be valid for ever.
  const auto noExp = signJwt({{"sub", "u1"}}, kSecret);
  EXPECT_FALSE(verifyJwt(noExp, kSecret, 1));
}

TEST(Crypto, PasswordHashesAreArgon2idAndVerify) {
  ASSERT_TRUE(initCrypto());
  auto hash = hashPassword("geheim123");
  ASSERT_TRUE(hash);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(hash.value().rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(verifyPassword(hash.value(), "geheim123"));
  EXPECT_FALSE(verifyPassword(hash.value(), "geheim124"));
  EXPECT_FALSE(verifyPassword("", "x"));
}

TEST(Crypto, Base64UrlRoundTripsAndPkceChallenge) {
  ASSERT_TRUE(initCrypto());
  // The length is given because the first byte is zero; without it the string would end up empty.
  const std::string raw("\x00\xff\xfe-_", 5);
  auto back = base64UrlDecode(base64UrlEncode(raw));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), raw);
  // RFC 7636, appendix B.
  EXPECT_EQ(base64UrlEncode(sha256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

}  // namespace
}  // namespace rivo::backend
