/*
 * Converts a hand-over message to length-prefixed bytes and back. Encoding writes the item count,
 * the activation token, the working directory and the arguments, then puts the payload length in
 * front. Decoding takes the payload without that prefix, so the receiver first reads it with
 * readLength. Both directions apply the same size cap and must keep the same item order.
 */
#include "rivo/plugins/single_instance/hand_over_message.h"

#include "rivo/utf8.h"

namespace rivo::plugins::single_instance {
namespace {

// Writes the highest byte first: 1200 becomes 00 00 04 B0. Lengths must fit in 32 bits, which the
// payload cap ensures for every frame returned.
void appendLength(std::string& out, std::size_t length) {
  const auto value = static_cast<std::uint32_t>(length);
  out.push_back(static_cast<char>((value >> 24) & 0xFFu));
  out.push_back(static_cast<char>((value >> 16) & 0xFFu));
  out.push_back(static_cast<char>((value >> 8) & 0xFFu));
  out.push_back(static_cast<char>(value & 0xFFu));
}

}  // namespace

// Needs four readable bytes. Each is widened before the shift, since shifting a promoted int by 24
// could reach its sign bit.
std::uint32_t readLength(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

Result<std::string> encodeHandOver(const HandOverMessage& message) {
  std::string payload;
  // The two extra items are the token and the working directory.
  appendLength(payload, message.args.size() + 2);
  const auto appendItem = [&](const std::string& item) {
    appendLength(payload, item.size());
    payload += item;
  };
  // Counted before any item is copied. An empty token, "/home" and one argument "app" give 4 + 4 +
  // 0 + 4 + 5 + 4 + 3 = 24 bytes.
  std::size_t total = 4 + 4 + message.activationToken.size() + 4 + message.cwd.size();
  for (const auto& arg : message.args) total += 4 + arg.size();
  if (total > kMaxPayloadBytes) {
    return Error{"the arguments are too long to hand over (" + std::to_string(total) +
                 " bytes, at most " + std::to_string(kMaxPayloadBytes) + ")"};
  }
  appendItem(message.activationToken);
  appendItem(message.cwd);
  for (const auto& arg : message.args) appendItem(arg);
  std::string frame;
  appendLength(frame, payload.size());
  return frame + payload;
}

Result<HandOverMessage> decodeHandOver(std::string_view payload) {
  if (payload.size() > kMaxPayloadBytes) return Error{"hand-over message too long"};
  std::size_t pos = 0;
  const auto next = [&]() -> Result<std::uint32_t> {
    // pos never passes the end, so this subtraction cannot wrap around.
    if (payload.size() - pos < 4) return Error{"hand-over message truncated"};
    const auto value = readLength(reinterpret_cast<const unsigned char*>(payload.data() + pos));
    pos += 4;
    return value;
  };
  auto count = next();
  if (!count) return Error{count.error()};
  if (count.value() < 2) return Error{"hand-over message without working directory"};
  // Each item needs at least its 4-byte length, which bounds the count before any allocation.
  if (count.value() > (payload.size() - pos) / 4) return Error{"hand-over message truncated"};
  std::vector<std::string> items;
  items.reserve(count.value());
  for (std::uint32_t i = 0; i < count.value(); ++i) {
    auto length = next();
    if (!length) return Error{length.error()};
    // Compared with the bytes left, because adding an untested length to pos could overflow where
    // size_t has 32 bits.
    if (payload.size() - pos < length.value()) return Error{"hand-over message truncated"};
    // Replacement can change the length of the text, so pos advances by the received length
    // instead.
    items.push_back(utf8::lossy(payload.substr(pos, length.value())));
    pos += length.value();
  }
  if (pos != payload.size()) return Error{"hand-over message has trailing bytes"};
  HandOverMessage message;
  message.activationToken = std::move(items[0]);
  message.cwd = std::move(items[1]);
  // The count check guarantees two items; with exactly two, the arguments are empty.
  message.args.assign(std::make_move_iterator(items.begin() + 2),
                      std::make_move_iterator(items.end()));
  return message;
}

}  // namespace rivo::plugins::single_instance
