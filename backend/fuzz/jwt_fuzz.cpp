// libFuzzer target: any bearer token must be verified or refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "jwt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string token(reinterpret_cast<const char*>(data), size);
  auto claims =
      rivo::backend::verifyJwt(token, "fuzz-secret-0123456789abcdef0123456789abcdef", 1700000000);
  (void)claims.ok();
  return 0;
}
