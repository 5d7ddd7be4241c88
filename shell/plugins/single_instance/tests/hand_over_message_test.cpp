#include "rivo/plugins/single_instance/hand_over_message.h"

#include <gtest/gtest.h>

namespace rivo::plugins::single_instance {
namespace {

std::string payloadOf(const std::string& frame) {
  return frame.substr(4);
}

TEST(HandOverMessage, RoundTripsEveryByteOfCwdAndArguments) {
  const std::vector<HandOverMessage> cases = {
      {"/home/u", {"/usr/bin/rivo"}},
      {"/tmp/a|b", {"/usr/bin/rivo", "x|y", "|", ""}},
      {"/home/jürgen/Straße", {"/usr/bin/rivo", "belura://invite?token=ä|ö", "日本"}},
      {"", {}},
      {std::string("nul\0inside", 10), {std::string("a\0b", 3), "line\nbreak"}},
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
  const std::string good = payloadOf(encodeHandOver({"/cwd", {"prog", "arg"}}).value());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"zero items", std::string("\0\0\0\0", 4)},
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
  HandOverMessage message{"/", {std::string(kMaxPayloadBytes, 'a')}};
  auto frame = encodeHandOver(message);
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.error().find("too long"), std::string::npos);
}

TEST(HandOverMessage, InvalidUtf8BecomesReplacementCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\xC3\xA4", "\xC3\xA4"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(toValidUtf8(input), expected) << input;
}

}  // namespace
}  // namespace rivo::plugins::single_instance
