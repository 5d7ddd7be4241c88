#pragma once
// Reading a command's arguments by key, with the refusal texts the page relies on:
//   invalid args `{key}` for command `{command}`: {cause}
// where cause is "command {command} missing required key {key}" or the JSON reader's
// "invalid type: {found}, expected {expected}".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"
#include "rivo/shell/json.h"

namespace rivo::shell {

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& args) : command_(command), args_(args) {}

  Result<std::string> requireString(std::string_view key) const;
  Result<std::optional<std::string>> optionalString(std::string_view key) const;
  Result<std::vector<std::string>> requireStringList(std::string_view key) const;
  Result<std::uint32_t> requireU32(std::string_view key) const;
  Result<bool> requireBool(std::string_view key) const;
  Result<double> requireNumber(std::string_view key) const;
  Result<Json> requireValue(std::string_view key) const;

  std::string invalidArgs(std::string_view key, std::string_view cause) const;

 private:
  std::string missingKey(std::string_view key) const;
  std::string command_;
  const Json& args_;
};

// "integer `5`", "string \"x\"", "map", … as the JSON reader names a value in type errors.
std::string describeJsonValue(const Json& value);
std::string invalidTypeText(const Json& found, std::string_view expected);

}  // namespace rivo::shell
