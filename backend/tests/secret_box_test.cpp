/*
 * Checks the sealing of secret texts and the gateway step that uses it. A SecretBox is made from a
 * hex key or a key file; seal gives a marked text, and open gives the plain text back only for
 * what was sealed with the same key and not changed since. sealArguments uses a box to replace a
 * secret call argument in place before the call is passed on. The fixture starts the crypto
 * library before each test.
 */
#include "secret_box.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "crypto.h"
#include "sealed_arguments.h"

namespace rivo::backend {
namespace {

// Sixty-four hex digits, which makes a key of 32 bytes.
const std::string kHex(64, 'a');

class SecretBoxTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no box is used without the
  // library being ready.
  void SetUp() override { ASSERT_TRUE(initCrypto()); }
};

TEST_F(SecretBoxTest, SealsAndOpens) {
  auto box = SecretBox::fromHexKey(kHex);
  ASSERT_TRUE(box) << box.error();
  const std::string sealed = box.value().seal("geheim 123 ü");
  EXPECT_TRUE(SecretBox::looksSealed(sealed));
  EXPECT_EQ(sealed.find("geheim"), std::string::npos);
  EXPECT_NE(sealed, box.value().seal("geheim 123 ü"));  // a fresh nonce each time
  auto opened = box.value().open(sealed);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened.value(), "geheim 123 ü");
}

TEST_F(SecretBoxTest, RefusesWhatWasNotSealedWithItsKey) {
  auto box = SecretBox::fromHexKey(kHex);
  auto other = SecretBox::fromHexKey(std::string(64, 'b'));
  ASSERT_TRUE(box && other);
  std::string sealed = box.value().seal("x");
  EXPECT_FALSE(other.value().open(sealed));
  // In turn: no marker, a marker with nothing after it, characters that do not decode, and a
  // sealed text cut short by two characters.
  for (const std::string& bad :
       {std::string("plain"), std::string("sealed:1:"), std::string("sealed:1:@@@"),
        sealed.substr(0, sealed.size() - 2)}) {
    EXPECT_FALSE(box.value().open(bad)) << bad;
  }
  // Picks a letter that surely differs from the one it replaces; writing a fixed 'A' would change
  // nothing whenever an 'A' already stood there.
  sealed[sealed.size() - 3] = sealed[sealed.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(box.value().open(sealed));
}

TEST_F(SecretBoxTest, KeyFileMustBeHexAndPrivate) {
  const std::string path = testing::TempDir() + "/rivo-secret-box-key";
  // The stream is a temporary, so the file is written and closed before the mode is changed. The
  // line break after the key must not spoil it.
  std::ofstream(path) << kHex << "\n";
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(SecretBox::fromKeyFile(path));
  ::chmod(path.c_str(), 0600);
  EXPECT_TRUE(SecretBox::fromKeyFile(path));
  // Rewriting keeps mode 0600 and the length of 64, so the two letters that are not hex digits are
  // the sole reason for the refusal.
  std::ofstream(path) << "zz" << kHex.substr(2);
  EXPECT_FALSE(SecretBox::fromKeyFile(path));
  std::remove(path.c_str());
  // A missing file is reported as a failed result too.
  EXPECT_FALSE(SecretBox::fromKeyFile(path));
}

TEST_F(SecretBoxTest, GatewaySealsOnlyTheSecretArgument) {
  auto box = SecretBox::fromHexKey(kHex);
  ASSERT_TRUE(box);
  // Both arguments hold the same text, which shows that the choice goes by argument name and not
  // by value.
  nlohmann::json args = {{"p_password", "pw"}, {"p_username", "pw"}};
  // The returned optional holds an error, so an empty one means success; the sealed text is
  // written back into args.
  EXPECT_FALSE(sealArguments("connect_imap_mailbox", args, &box.value()));
  EXPECT_TRUE(SecretBox::looksSealed(args["p_password"]));
  EXPECT_EQ(args["p_username"], "pw");
  EXPECT_EQ(box.value().open(args["p_password"]).value(), "pw");

  // The same argument name under another function is left alone: function and argument must both
  // match.
  nlohmann::json elsewhere = {{"p_password", "pw"}};
  EXPECT_FALSE(sealArguments("create_task", elsewhere, &box.value()));
  EXPECT_EQ(elsewhere["p_password"], "pw");

  nlohmann::json noKey = {{"p_password", "pw"}};
  auto refused = sealArguments("connect_imap_mailbox", noKey, nullptr);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(noKey["p_password"], "pw");  // nothing is passed on

  // With a key at hand a secret that is not a string is still an error, since there is no text to
  // seal.
  nlohmann::json notText = {{"p_password", 42}};
  EXPECT_TRUE(sealArguments("connect_imap_mailbox", notText, &box.value()));
}

}  // namespace
}  // namespace rivo::backend
