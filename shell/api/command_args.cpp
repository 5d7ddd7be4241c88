/*
 * Reads typed arguments of a command from a JSON value and returns either the value or an error
 * text that names the command and the key. The readers of required arguments fetch the value
 * through requireValue, then treat null as missing, check the type and convert. optionalString
 * does its own lookup, because there an absent key is no error. Type errors get their wording from
 * invalidTypeText and their frame from invalidArgs.
 */
#include "rivo/shell/command_args.h"

#include <limits>

namespace rivo::shell {

// Scalars are described with their value, arrays and objects by kind only, which keeps the message
// short for large arguments.
std::string describeJsonValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // dump adds the quotes and escapes the content, so the text abc reads: string "abc".
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalidTypeText(const Json& found, std::string_view expected) {
  return "invalid type: " + describeJsonValue(found) + ", expected " + std::string(expected);
}

std::string CommandArgs::invalidArgs(std::string_view key, std::string_view cause) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ +
         "`: " + std::string(cause);
}

std::string CommandArgs::missingKey(std::string_view key) const {
  // For key "id" of command "open" this gives: invalid args `id` for command `open`: command open
  // missing required key id.
  return invalidArgs(key, "command " + command_ + " missing required key " + std::string(key));
}

Result<Json> CommandArgs::requireValue(std::string_view key) const {
  // Arguments that are not an object, such as null, hold no keys, so whichever key is asked for
  // counts as missing.
  if (!args_.is_object()) return Error{missingKey(key)};
  auto it = args_.find(std::string(key));
  if (it == args_.end()) return Error{missingKey(key)};
  // A null value is returned as found; the typed readers decide what it means.
  return *it;
}

Result<std::string> CommandArgs::requireString(std::string_view key) const {
  auto value = requireValue(key);
  if (!value) return Error{value.error()};
  // A null for a required string is a missing key, as the JSON reader treats absent and null alike.
  if (value.value().is_null()) return Error{missingKey(key)};
  if (!value.value().is_string()) {
    return Error{invalidArgs(key, invalidTypeText(value.value(), "a string"))};
  }
  return value.value().get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optionalString(std::string_view key) const {
  if (!args_.is_object()) return std::optional<std::string>{};
  auto it = args_.find(std::string(key));
  // Absent and null both succeed with an empty optional. A value of another type is still an
  // error, so callers have to check the Result before the optional.
  if (it == args_.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return Error{invalidArgs(key, invalidTypeText(*it, "a string"))};
  return std::optional<std::string>{it->get<std::string>()};
}

Result<std::vector<std::string>> CommandArgs::requireStringList(std::string_view key) const {
  auto value = requireValue(key);
  if (!value) return Error{value.error()};
  if (value.value().is_null()) return Error{missingKey(key)};
  if (!value.value().is_array()) {
    return Error{invalidArgs(key, invalidTypeText(value.value(), "a sequence"))};
  }
  std::vector<std::string> out;
  for (const auto& item : value.value()) {
    // The first item that is not a string ends the reading, and the error names the key of the
    // list, not the position. An empty array gives an empty list.
    if (!item.is_string()) return Error{invalidArgs(key, invalidTypeText(item, "a string"))};
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::uint32_t> CommandArgs::requireU32(std::string_view key) const {
  auto value = requireValue(key);
  if (!value) return Error{value.error()};
  const Json& v = value.value();
  if (v.is_null()) return Error{missingKey(key)};
  // The range is checked in 64 bits before the cast, which would otherwise turn 4294967296 into 0.
  if (v.is_number_unsigned() &&
      v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  }
  // Takes non-negative numbers that are stored as signed. Unsigned values that failed the range
  // check also get here, since is_number_integer is true for them; they are rejected again, as too
  // large or, from 2^63 up, as negative after conversion.
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
      v.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(v.get<std::int64_t>());
  }
  // Reached by negative numbers, too large ones, fractions and other types. A float such as 3.0 is
  // refused as well.
  return Error{invalidArgs(key, invalidTypeText(v, "u32"))};
}

Result<bool> CommandArgs::requireBool(std::string_view key) const {
  auto value = requireValue(key);
  if (!value) return Error{value.error()};
  if (value.value().is_null()) return Error{missingKey(key)};
  // There is no conversion: 0, 1 and the string "true" are errors.
  if (!value.value().is_boolean()) {
    return Error{invalidArgs(key, invalidTypeText(value.value(), "a boolean"))};
  }
  return value.value().get<bool>();
}

Result<double> CommandArgs::requireNumber(std::string_view key) const {
  auto value = requireValue(key);
  if (!value) return Error{value.error()};
  if (value.value().is_null()) return Error{missingKey(key)};
  // Integers are accepted as well as floats; beyond 2^53 they may be rounded in the double.
  if (!value.value().is_number()) {
    return Error{invalidArgs(key, invalidTypeText(value.value(), "f64"))};
  }
  return value.value().get<double>();
}

}  // namespace rivo::shell
