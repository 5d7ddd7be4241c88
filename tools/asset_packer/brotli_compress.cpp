/*
 * Compresses in one call into a buffer of the largest size the encoder may need, then cuts it to
 * the size actually written.
 */
#include "brotli_compress.h"

#include <brotli/encode.h>

namespace rivo::tools {

Result<std::vector<std::uint8_t>> brotliCompress(std::span<const std::uint8_t> bytes, int quality) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  // The encoder's size bound is 0 when it would overflow; empty input still gets a bound above 0.
  if (out.empty()) return Error{"input too large to compress"};
  std::size_t outSize = out.size();
  const int ok = BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                       bytes.size(), bytes.data(), &outSize, out.data());
  if (ok != BROTLI_TRUE) return Error{"Brotli compression failed"};
  out.resize(outSize);
  return out;
}

}  // namespace rivo::tools
