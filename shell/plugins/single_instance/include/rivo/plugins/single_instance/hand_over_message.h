#pragma once
// The bytes a second copy sends to the running copy: the activation token of its start, its
// working directory and its arguments, each framed with its length so that no byte of them ("|",
// newlines, NUL) can change the split.
//
//   frame   := u32 payloadLength, payload        (all integers big-endian)
//   payload := u32 count, count * (u32 length, bytes)
//   the items are the activation token (empty when the start had none), the working directory,
//   then the arguments in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::plugins::single_instance {

// Sent by the running copy as soon as it accepts a connection; a second copy that reads anything
// else does not hand over.
inline constexpr std::string_view kGreeting = "RIVO-SINGLE-INSTANCE 2\n";
// Sent by the running copy once it has taken the message.
inline constexpr std::string_view kAcknowledgement = "ACK\n";
// Largest payload either side accepts.
inline constexpr std::size_t kMaxPayloadBytes = 1024 * 1024;

struct HandOverMessage {
  std::string cwd;
  std::vector<std::string> args;
  // What the desktop gave the second start to bring a window to the front with: its startup
  // notification id (DESKTOP_STARTUP_ID, which carries the time of the user's click) or its
  // activation token (XDG_ACTIVATION_TOKEN).
  std::string activationToken;

  bool operator==(const HandOverMessage&) const = default;
};

// The whole frame (length prefix included). Fails when the payload would exceed the cap.
Result<std::string> encodeHandOver(const HandOverMessage& message);

// Decodes a payload (without its length prefix). Texts that are not valid UTF-8 get U+FFFD for
// each bad sequence.
Result<HandOverMessage> decodeHandOver(std::string_view payload);

// Reads the big-endian payload length at the start of a frame.
std::uint32_t readLength(const unsigned char* bytes);

}  // namespace rivo::plugins::single_instance
