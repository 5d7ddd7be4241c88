/*
 * Checks the parsing of minisign public keys and signatures: a key is accepted as a bare line, as
 * a whole key file or as that file in Base64, and malformed texts are refused.
 */
#include "rivo/plugins/updater/minisign.h"

#include <gtest/gtest.h>

namespace rivo::plugins::updater {
namespace {

constexpr const char* kKeyLine = "RWTFkrp7R7baIhYJxp94tUrwLCcpFQnrSIF2xWe43wdIvk0ldjPZLvDY";
constexpr const char* kKeyFile =
    "untrusted comment: minisign public key 22DAB6477BBA92C5\n"
    "RWTFkrp7R7baIhYJxp94tUrwLCcpFQnrSIF2xWe43wdIvk0ldjPZLvDY\n";
// kKeyFile in Base64, the form the settings carry.
constexpr const char* kKeyFileBase64 =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjJEQUI2NDc3QkJBOTJDNQpSV1RGa3JwN1I3YmFJ"
    "aFlKeHA5NHRVcndMQ2NwRlFuclNJRjJ4V2U0M3dkSXZrMGxkalBaTHZEWQo=";

TEST(Minisign, PublicKeyIsReadFromEachForm) {
  // The key id is stored with its lowest byte first, so the 22DAB6477BBA92C5 of the comment line
  // reads C5 92 BA ... 22 here.
  const std::array<std::uint8_t, 8> keyId = {0xC5, 0x92, 0xBA, 0x7B, 0x47, 0xB6, 0xDA, 0x22};
  for (const char* text : {kKeyLine, kKeyFile, kKeyFileBase64}) {
    auto key = parseMinisignPublicKey(text);
    ASSERT_TRUE(key) << text << ": " << key.error();
    EXPECT_EQ(key.value().keyId, keyId) << text;
  }
}

TEST(Minisign, MalformedKeysAndSignaturesAreRefused) {
  // Covers empty text, characters outside Base64, a key line cut short, and a comment line with no
  // key or an unusable one after it.
  for (const char* text :
       {"", "not base64!", "RWTFkrp7", "untrusted comment: x\n",
        "untrusted comment: x\nUldURmtycDdSN2JhSWhZSnhwOTR0VXJ3TENjcEZRbnJT\n"}) {
    EXPECT_FALSE(parseMinisignPublicKey(text)) << text;
  }
  // A key file is well formed but has no signature in it, so it must not pass as one.
  for (const char* text : {"", kKeyFile, "untrusted comment: a\nxx\ntrusted comment: b\nyy\n",
                           "dW50cnVzdGVkIGNvbW1lbnQ6IGEK"}) {
    EXPECT_FALSE(parseMinisignSignature(text)) << text;
  }
}

}  // namespace
}  // namespace rivo::plugins::updater
