#include "invoke_key.h"

#include <sodium.h>

#include <array>
#include <string>

#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc {

Result<std::string> generateInvokeKey() {
  if (sodium_init() < 0) return Error{"libsodium could not be initialised"};
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, bytes.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return std::string(hex.data(), bytes.size() * 2);
}

bool invokeKeyMatches(std::string_view presented, std::string_view expected) {
  // The length of the key is no secret; the content is compared without early exit.
  if (expected.empty() || presented.size() != expected.size()) return false;
  return sodium_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

}  // namespace rivo::shell::ipc
