/*
 * Encrypts values into printable text and opens them again under one key held by the object. Both
 * ways of making a box end in the hex parser, which enforces the key length that the encryption
 * calls rely on. Sealing writes a prefix and then, in base64url, the nonce, the authentication tag
 * and the ciphertext; opening takes them apart in the same order. The destructor wipes the key.
 */
#include "secret_box.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <sodium.h>

#include "crypto.h"

namespace rivo::backend {
namespace {

// Part of every stored value: with another prefix, open() would refuse what was sealed before.
constexpr const char* kPrefix = "sealed:1:";

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

Result<SecretBox> SecretBox::fromHexKey(const std::string& hex) {
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  std::size_t len = 0;
  const std::string text = trimmed(hex);
  // 64 characters must decode to exactly 32 bytes. No characters to ignore are given, so
  // separators such as colons or blanks between digits are refused.
  if (text.size() != 2 * crypto_secretbox_KEYBYTES ||
      sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), text.data(),
                     text.size(), nullptr, &len, nullptr) != 0 ||
      len != key.size()) {
    return Error{"the secret key must be " + std::to_string(2 * crypto_secretbox_KEYBYTES) +
                 " hex digits"};
  }
  return SecretBox(std::move(key));
}

Result<SecretBox> SecretBox::fromKeyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error{"secret key file " + path + " is missing"};
  // The mask covers all permission bits of group and others, so 0640 is refused, while 0400 passes
  // just as 0600 does.
  if ((st.st_mode & 077) != 0) {
    return Error{"secret key file " + path + " may be read by others; it must be mode 0600"};
  }
  std::ifstream in(path);
  std::stringstream buf;
  buf << in.rdbuf();
  if (!in) return Error{"secret key file " + path + " cannot be read"};
  auto box = fromHexKey(buf.str());
  std::string contents = buf.str();
  sodium_memzero(contents.data(), contents.size());
  if (!box) return Error{"secret key file " + path + ": " + box.error()};
  return box;
}

SecretBox::SecretBox(SecretBox&& other) noexcept : key_(std::move(other.key_)) {
  sodium_memzero(other.key_.data(), other.key_.size());
  other.key_.clear();
}

// Also runs for a box that was moved from; its key is empty by then and nothing is left to wipe.
SecretBox::~SecretBox() {
  sodium_memzero(key_.data(), key_.size());
}

std::string SecretBox::seal(const std::string& plain) const {
  // 24 bytes of nonce and 16 of tag come before the text's own length: a password of 10 bytes
  // makes 50 bytes, or 67 characters in base64url after the prefix.
  std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  // Each call needs a fresh nonce, since repeating one under the same key would break the
  // encryption. The same text therefore seals differently each time, and sealed values cannot be
  // compared for equality.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        reinterpret_cast<const unsigned char*>(key_.data()));
  return kPrefix + base64UrlEncode(out);
}

Result<std::string> SecretBox::open(const std::string& sealed) const {
  if (!looksSealed(sealed)) return Error{"not a sealed value"};
  auto raw = base64UrlDecode(sealed.substr(std::char_traits<char>::length(kPrefix)));
  // Must precede the subtraction below, which is unsigned and would wrap around for fewer than 40
  // bytes. Exactly 40 bytes are a sealed empty text.
  if (!raw || raw.value().size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return Error{"sealed value is damaged"};
  }
  const auto& box = raw.value();
  std::string plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
  // The tag is verified before anything is returned, so a wrong key and altered bytes fail alike,
  // and `plain` is not handed out.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 nonce + crypto_secretbox_NONCEBYTES,
                                 box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                 reinterpret_cast<const unsigned char*>(key_.data())) != 0) {
    return Error{"sealed value does not open with this key"};
  }
  return plain;
}

// Tests the prefix only; a value that passes may still be damaged or belong to another key, which
// open() finds out.
bool SecretBox::looksSealed(const std::string& text) {
  return text.rfind(kPrefix, 0) == 0;
}

}  // namespace rivo::backend
