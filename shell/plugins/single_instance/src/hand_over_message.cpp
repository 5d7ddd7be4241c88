#include "rivo/plugins/single_instance/hand_over_message.h"

namespace rivo::plugins::single_instance {
namespace {

void appendLength(std::string& out, std::size_t length) {
  const auto value = static_cast<std::uint32_t>(length);
  out.push_back(static_cast<char>((value >> 24) & 0xFFu));
  out.push_back(static_cast<char>((value >> 16) & 0xFFu));
  out.push_back(static_cast<char>((value >> 8) & 0xFFu));
  out.push_back(static_cast<char>(value & 0xFFu));
}

// Length of the valid UTF-8 sequence at `i`, or 0 when it is not one.
std::size_t validSequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = validSequenceLength(bytes, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::uint32_t readLength(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

Result<std::string> encodeHandOver(const HandOverMessage& message) {
  std::string payload;
  appendLength(payload, message.args.size() + 1);
  const auto appendItem = [&](const std::string& item) {
    appendLength(payload, item.size());
    payload += item;
  };
  std::size_t total = 4 + 4 + message.cwd.size();
  for (const auto& arg : message.args) total += 4 + arg.size();
  if (total > kMaxPayloadBytes) {
    return Error{"the arguments are too long to hand over (" + std::to_string(total) +
                 " bytes, at most " + std::to_string(kMaxPayloadBytes) + ")"};
  }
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
    if (payload.size() - pos < 4) return Error{"hand-over message truncated"};
    const auto value = readLength(reinterpret_cast<const unsigned char*>(payload.data() + pos));
    pos += 4;
    return value;
  };
  auto count = next();
  if (!count) return Error{count.error()};
  if (count.value() == 0) return Error{"hand-over message without working directory"};
  // Each item needs at least its 4-byte length, which bounds the count before any allocation.
  if (count.value() > (payload.size() - pos) / 4) return Error{"hand-over message truncated"};
  std::vector<std::string> items;
  items.reserve(count.value());
  for (std::uint32_t i = 0; i < count.value(); ++i) {
    auto length = next();
    if (!length) return Error{length.error()};
    if (payload.size() - pos < length.value()) return Error{"hand-over message truncated"};
    items.push_back(toValidUtf8(payload.substr(pos, length.value())));
    pos += length.value();
  }
  if (pos != payload.size()) return Error{"hand-over message has trailing bytes"};
  HandOverMessage message;
  message.cwd = std::move(items.front());
  message.args.assign(std::make_move_iterator(items.begin() + 1),
                      std::make_move_iterator(items.end()));
  return message;
}

}  // namespace rivo::plugins::single_instance
