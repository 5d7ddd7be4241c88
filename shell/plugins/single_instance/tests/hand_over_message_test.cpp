/*
 * Tests the hand-over codec in memory, without sockets. A frame from encodeHandOver() is a 4-byte
 * length and a payload, and the length is cut off before decodeHandOver() gets the rest, as the
 * listener does. The cases cover exact round trips, damaged payloads, the size cap and invalid
 * UTF-8.
 */
#include "rivo/plugins/single_instance/hand_over_message.h"

#include <gtest/gtest.h>

namespace rivo::plugins::single_instance {
namespace {

std::string payloadOf(const std::string& frame) {
  return frame.substr(4);
}

TEST(HandOverMessage, RoundTripsEveryByteOfTokenCwdAndArguments) {
  // Strings with a NUL inside need an explicit size, since a plain literal would end at the NUL: 3
  // bytes, the NUL and 6 more make 10.
  const std::vector<HandOverMessage> cases = {
      {"/home/u", {"/usr/bin/rivo"}, ""},
      {"/tmp/a|b", {"/usr/bin/rivo", "x|y", "|", ""}, "launcher-1_TIME1234"},
      {"/home/jürgen/Straße", {"/usr/bin/rivo", "belura://invite?token=ä|ö", "日本"}, "t"},
      {"", {}, ""},
      {std::string("nul\0inside", 10), {std::string("a\0b", 3), "line\nbreak"}, ""},
  };
  for (const auto& message : cases) {
    auto frame = encodeHandOver(message);
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(readLength(reinterpret_cast<const unsigned char*>(frame.value().data())),
              frame.value().size() - 4);
    auto decoded = decodeHandOver(payloadOf(frame.value()));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value(), message);
  }
}

TEST(HandOverMessage, RejectsMalformedPayloads) {
  // Cutting or extending this valid payload by one byte shows that the items have to fill it
  // exactly.
  const std::string good = payloadOf(encodeHandOver({"/cwd", {"prog", "arg"}, ""}).value());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"zero items", std::string("\0\0\0\0", 4)},
      {"a token but no working directory", std::string("\0\0\0\1\0\0\0\0", 8)},
      {"truncated item", good.substr(0, good.size() - 1)},
      {"trailing bytes", good + "x"},
      {"count larger than data", std::string("\x7f\xff\xff\xff\0\0\0\0", 8)},
      {"item longer than data", std::string("\0\0\0\1\xff\xff\xff\xff", 8)},
  };
  for (const auto& [name, payload] : cases) {
    EXPECT_FALSE(decodeHandOver(payload)) << name;
  }
}

TEST(HandOverMessage, RefusesToEncodeMoreThanTheCap) {
  // The argument alone fills the cap, so the item lengths and the other items push the payload
  // over it.
  HandOverMessage message{"/", {std::string(kMaxPayloadBytes, 'a')}, ""};
  auto frame = encodeHandOver(message);
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.error().find("too long"), std::string::npos);
}

TEST(HandOverMessage, InvalidUtf8BecomesReplacementCharacters) {
  const HandOverMessage sent{"/home/a\xFF", {"rivo", "x\xE2\x82", "\xED\xA0\x80"}, ""};
  auto frame = encodeHandOver(sent);
  ASSERT_TRUE(frame);
  auto received = decodeHandOver(std::string_view(frame.value()).substr(4));
  ASSERT_TRUE(received);
  const std::string r = "\xEF\xBF\xBD";
  // The stray FF and the cut-off pair E2 82 give one U+FFFD each, while ED A0 80, an encoded
  // surrogate, gives one for each of its three bytes.
  EXPECT_EQ(received.value(), (HandOverMessage{"/home/a" + r, {"rivo", "x" + r, r + r + r}, ""}));
}

}  // namespace
}  // namespace rivo::plugins::single_instance
