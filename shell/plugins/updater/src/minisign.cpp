/*
 * Reads minisign's text formats into fixed-size arrays and checks Ed25519 signatures over data in
 * memory or in a file. Both parsers first bring their input to plain file text, then check line
 * layout and decoded sizes before copying fields out. Both verify functions compare the key ids,
 * check the signature of the content, directly or through its hash, and finish in verifyGlobal, so
 * success needs both signatures to hold. The error texts are fragments beginning with "it" or
 * "its" in places, meant to follow a caller's own words.
 */
#include "rivo/plugins/updater/minisign.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace rivo::plugins::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

bool ensureSodium() {
  return ::sodium_init() >= 0;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Base64 turns 4 characters into at most 3 bytes, so a buffer as long as the text is large
  // enough; it is cut to the real length below.
  std::vector<std::uint8_t> out(text.size());
  std::size_t length = 0;
  // Spaces, tabs and line ends are skipped. As no end pointer is passed, any other character that
  // is not Base64 makes the call fail instead of ending the decoding early.
  if (::sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Accepts both line-end styles and drops empty lines at the end, so "a\r\nb\n\n" gives "a" and
// "b". Empty lines in the middle stay and count towards the line numbers the parsers rely on.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The file text itself, or the file text that `text` encodes in Base64.
std::optional<std::string> fileText(std::string_view text) {
  // The colon and space of this marker are no Base64 characters, so finding it means the text is
  // not encoded. Its position is left to the parsers, which require it at the start of the first
  // line.
  if (text.find(kUntrusted) != std::string_view::npos) return std::string(text);
  auto decoded = decodeBase64(text);
  if (!decoded) return std::nullopt;
  std::string inner(decoded->begin(), decoded->end());
  if (inner.find(kUntrusted) == std::string::npos) return std::nullopt;
  return inner;
}

// The caller must already have checked that bytes holds at least offset + N elements.
template <std::size_t N>
void copyInto(std::array<std::uint8_t, N>& out, const std::vector<std::uint8_t>& bytes,
              std::size_t offset) {
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
}

Result<MinisignPublicKey> keyFromLine(std::string_view line) {
  auto bytes = decodeBase64(line);
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key, which gives the offsets
  // 2 and 10 below.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return Error{"not a minisign public key"};
  }
  MinisignPublicKey key;
  copyInto(key.keyId, *bytes, 2);
  copyInto(key.key, *bytes, 10);
  return key;
}

}  // namespace

Result<MinisignPublicKey> parseMinisignPublicKey(std::string_view text) {
  if (auto file = fileText(text)) {
    const auto lines = splitLines(*file);
    if (lines.size() < 2 || lines[0].rfind(kUntrusted, 0) != 0) {
      return Error{"not a minisign public key"};
    }
    return keyFromLine(lines[1]);
  }
  // A bare key line ends up here: it decodes, but its 42 bytes do not contain the comment marker,
  // so fileText returns nothing.
  return keyFromLine(text);
}

Result<MinisignSignature> parseMinisignSignature(std::string_view text) {
  const auto file = fileText(text);
  if (!file) return Error{"not a minisign signature"};
  const auto lines = splitLines(*file);
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature. The count is exact, so further text after them is rejected.
  if (lines.size() != 4 || lines[0].rfind(kUntrusted, 0) != 0 || lines[2].rfind(kTrusted, 0) != 0) {
    return Error{"not a minisign signature"};
  }
  const auto bytes = decodeBase64(lines[1]);
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  if (!bytes || bytes->size() != 74 || (*bytes)[0] != 'E') {
    return Error{"not a minisign signature"};
  }
  MinisignSignature signature;
  if ((*bytes)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*bytes)[1] != 'd') {
    return Error{"unsupported signature algorithm"};
  }
  copyInto(signature.keyId, *bytes, 2);
  copyInto(signature.signature, *bytes, 10);
  signature.trustedComment = lines[2].substr(kTrusted.size());
  const auto global = decodeBase64(lines[3]);
  if (!global || global->size() != 64) return Error{"not a minisign signature"};
  copyInto(signature.globalSignature, *global, 0);
  return signature;
}

namespace {

// The part of the check that follows the signature of the file itself.
Status verifyGlobal(const MinisignPublicKey& key, const MinisignSignature& signature) {
  // Only the 64 signature bytes go in, without algorithm and key id, followed by the comment
  // without its prefix. For the line "trusted comment: file:a" that makes 64 + 6 = 70 bytes.
  std::vector<std::uint8_t> signedComment(signature.signature.begin(), signature.signature.end());
  signedComment.insert(signedComment.end(), signature.trustedComment.begin(),
                       signature.trustedComment.end());
  if (crypto_sign_verify_detached(signature.globalSignature.data(), signedComment.data(),
                                  signedComment.size(), key.key.data()) != 0) {
    return Error{"its trusted comment was changed"};
  }
  return okStatus();
}

// Finishes the hash, so state cannot take more data afterwards. The hash length has to equal the
// one given to crypto_generichash_init, which is why both callers use
// crypto_generichash_BYTES_MAX, 64 bytes.
Status verifyHash(const MinisignPublicKey& key, const MinisignSignature& signature,
                  crypto_generichash_state& state) {
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());
  if (crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                  key.key.data()) != 0) {
    return Error{"it does not match the file"};
  }
  return verifyGlobal(key, signature);
}

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Status verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                      std::span<const std::uint8_t> data) {
  if (!ensureSodium()) return Error{"the signature library could not start"};
  // The id only gives a clearer message for a wrong key; matching ids prove nothing, and the
  // signature checks below decide.
  if (key.keyId != signature.keyId) return Error{"it was made with another key"};
  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    crypto_generichash_update(&state, data.data(), data.size());
    return verifyHash(key, signature, state);
  }
  if (crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(),
                                  key.key.data()) != 0) {
    return Error{"it does not match the file"};
  }
  return verifyGlobal(key, signature);
}

Status verifyMinisignFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& path) {
  if (!ensureSodium()) return Error{"the signature library could not start"};
  if (key.keyId != signature.keyId) return Error{"it was made with another key"};
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return Error{"cannot read " + path.string() + ": " + std::strerror(errno)};
  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::array<std::uint8_t, 65536> buffer{};
    for (;;) {
      // A file of 150000 bytes arrives as 65536, 65536 and 18928 bytes if each read fills the
      // buffer, then 0 ends the loop. Shorter reads give the same hash, since only the order of
      // the bytes counts.
      const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Error{"cannot read " + path.string() + ": " + std::strerror(errno)};
      if (n == 0) break;
      crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(n));
    }
    return verifyHash(key, signature, state);
  }
  // crypto_sign_verify_detached wants the message in one piece, so a signature that is not
  // prehashed cannot use the loop above.
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Error{"cannot read " + path.string()};
  const auto size = static_cast<std::size_t>(info.st_size);
  // mmap refuses a length of 0, so an empty file is checked as an empty span.
  if (size == 0) return verifyMinisign(key, signature, {});
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (mapped == MAP_FAILED)
    return Error{"cannot read " + path.string() + ": " + std::strerror(errno)};
  // The span points into the mapping, so the check has to finish before munmap. The result holds
  // its own text and outlives it.
  Status verified =
      verifyMinisign(key, signature, {static_cast<const std::uint8_t*>(mapped), size});
  ::munmap(mapped, size);
  return verified;
}

}  // namespace rivo::plugins::updater
