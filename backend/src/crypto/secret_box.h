#pragma once
// Secrets at rest (mailbox passwords): libsodium secretbox under the instance's key, which lives in
// a file of the instance folder that only its owner may read. The database only ever holds the
// sealed form "sealed:1:<base64url of nonce and box>".
#include <string>

#include "rivo/result.h"

namespace rivo::backend {

class SecretBox {
 public:
  // The key file holds 64 hex digits (32 bytes), optionally followed by a line feed. A file that
  // others than its owner may read is refused.
  static Result<SecretBox> fromKeyFile(const std::string& path);
  static Result<SecretBox> fromHexKey(const std::string& hex);

  SecretBox(const SecretBox&) = delete;
  SecretBox& operator=(const SecretBox&) = delete;
  SecretBox(SecretBox&& other) noexcept;
  SecretBox& operator=(SecretBox&&) = delete;
  ~SecretBox();

  std::string seal(const std::string& plain) const;
  Result<std::string> open(const std::string& sealed) const;

  static bool looksSealed(const std::string& text);

 private:
  explicit SecretBox(std::string key) : key_(std::move(key)) {}
  std::string key_;
};

}  // namespace rivo::backend
