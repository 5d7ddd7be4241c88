/*
 * Wraps libsodium's random, hashing, encoding and password functions for callers that hold
 * std::string, which serves both as a buffer of raw bytes and as encoded text. Initialisation has
 * to succeed before the rest is used. Decoding and password hashing report failure through a
 * Result, while the two comparing functions answer false.
 */
#include "crypto.h"

#include <vector>

#include <sodium.h>

namespace rivo::backend {

Status initCrypto() {
  // sodium_init() returns 1 when the library is already initialised, so only a negative value is a
  // failure.
  if (sodium_init() < 0) return Error{"libsodium could not be initialised"};
  return okStatus();
}

std::string randomToken(std::size_t bytes) {
  // `bytes` counts random bytes, not characters: the default 32 give a token of 43 characters.
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return base64UrlEncode(raw);
}

std::string sha256(const std::string& data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // The length is passed along because a digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256Hex(const std::string& data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string(hex);
}

std::string base64UrlEncode(const std::string& data) {
  const auto variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The encoded length includes a terminating NUL, which the library writes, so the buffer needs
  // room for it until it is cut off below.
  std::string out(sodium_base64_ENCODED_LEN(data.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                    data.size(), variant);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Result<std::string> base64UrlDecode(const std::string& text) {
  // Decoded data is shorter than its text, so this is room enough; `len` then gives the true size,
  // such as 32 for 43 characters.
  std::string out(text.size(), '\0');
  std::size_t len = 0;
  // No characters to ignore and no end pointer are given, so a blank, a line feed or "=" padding
  // makes the whole text invalid.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return Error{"invalid base64url"};
  }
  out.resize(len);
  return out;
}

std::string hmacSha256(const std::string& key, const std::string& data) {
  // The init, update and final calls accept a key of any length, whereas the library's one-shot
  // call expects a fixed one.
  crypto_auth_hmacsha256_state state;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()),
                                data.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

bool equalSecrets(const std::string& a, const std::string& b) {
  // sodium_memcmp reads the same number of bytes from both sides, so lengths must match first.
  // Only the contents are compared in constant time.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The result carries its salt and cost settings, so verifying needs no other input and hashes made
// under other limits still verify. The salt is random: hashing one password twice gives different
// strings, which must be checked with verifyPassword(), not compared.
Result<std::string> hashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return Error{"password hashing ran out of memory"};
  }
  return std::string(out);
}

bool verifyPassword(const std::string& hash, const std::string& password) {
  if (hash.empty()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace rivo::backend
