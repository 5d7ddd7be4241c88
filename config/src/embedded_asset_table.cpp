#include "rivo/config/embedded_asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace rivo::config {
namespace {

// Input is fed and output drained in pieces of this size.
constexpr std::size_t kPiece = 4096;
// Text compresses up to about eight to one, so one step of this size usually suffices; reserving
// touches no memory, and every copy of a reallocation would cost as much as the decode's writes.
constexpr std::size_t kGrowth = 8;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::size_t produced = 0;
  std::size_t offset = 0;
  for (;;) {
    const std::size_t pieceSize = std::min(kPiece, stream.size() - offset);
    std::size_t availableIn = pieceSize;
    const std::uint8_t* nextIn = stream.data() + offset;
    BrotliDecoderResult result;
    do {
      // The window is the next 4,096 bytes of the output itself, so nothing is copied twice.
      if (out.capacity() - produced < kPiece) out.reserve(out.capacity() * kGrowth);
      out.resize(produced + kPiece);
      std::size_t availableOut = kPiece;
      std::uint8_t* nextOut = out.data() + produced;
      result = BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut,
                                             &nextOut, nullptr);
      produced += kPiece - availableOut;
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    out.resize(produced);
    offset += pieceSize - availableIn;

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (offset == stream.size()) return std::nullopt;  // the stream ends early
        break;
      default:
        return std::nullopt;  // corrupt stream
    }
  }
}

}  // namespace

EmbeddedAssetTable::EmbeddedAssetTable(std::uint64_t hashSeed,
                                       std::span<const Displacement> displacements,
                                       std::span<const EmbeddedAsset> entries, CspHashes cspHashes)
    : hashSeed_(hashSeed),
      displacements_(displacements),
      entries_(entries),
      cspHashes_(cspHashes) {}

std::optional<std::size_t> EmbeddedAssetTable::slotOf(std::string_view key) const {
  if (displacements_.empty() || entries_.empty()) return std::nullopt;
  const std::size_t slot = slotFor(hashSeed_, displacements_, entries_.size(), key);
  if (entries_[slot].key != key) return std::nullopt;  // no second probe
  return slot;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
  const std::optional<std::size_t> slot = slotOf(key);
  if (!slot) return std::nullopt;
  return decompress(entries_[*slot].data);
}

std::vector<CspHash> EmbeddedAssetTable::cspHashesFor(std::string_view /*pagePath*/) const {
  // Only global hashes exist; no page has hashes of its own.
  return {cspHashes_.globalHashes.begin(), cspHashes_.globalHashes.end()};
}

}  // namespace rivo::config
