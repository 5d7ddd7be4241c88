/*
 * Turns the body of a manifest into a Release, or into an error that says which part is wrong.
 * Parsing does not throw on malformed JSON. Only the entry for the requested platform is examined,
 * so a faulty entry for another platform does not reject the manifest.
 */
#include "rivo/plugins/updater/manifest.h"

namespace rivo::plugins::updater {
namespace {

Error invalid(const std::string& why) {
  return Error{"the update manifest is invalid: " + why};
}

// A value of another type counts as absent: a numeric "notes" is dropped silently, while a numeric
// "version" is reported as missing.
std::optional<std::string> optionalText(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// Chosen at compile time, so a 32-bit x86 build reports "linux-i686" even on a 64-bit system.
std::string_view thisPlatform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#elif defined(__arm__)
  return "linux-armv7";
#elif defined(__riscv) && __riscv_xlen == 64
  return "linux-riscv64";
#else
  return "linux-unknown";
#endif
}

Result<Release> parseManifest(std::string_view body, std::string_view platform) {
  auto json = nlohmann::ordered_json::parse(body, nullptr, false);
  if (json.is_discarded()) return invalid("not JSON");
  if (!json.is_object()) return invalid("not a JSON object");
  const auto version = optionalText(json, "version");
  if (!version) return invalid("\"version\" is missing");
  auto parsed = config::parseSemanticVersion(*version);
  if (!parsed) return invalid("\"version\" is not a semantic version: " + *version);

  const auto platforms = json.find("platforms");
  if (platforms == json.end() || !platforms->is_object())
    return invalid("\"platforms\" is missing");
  Release release;
  const auto entry = platforms->find(std::string(platform));
  // A missing entry is no error: if only "linux-aarch64" is listed and "linux-x86_64" is asked
  // for, the result is a success without installer. An entry that is present must be complete.
  if (entry != platforms->end()) {
    const auto url = entry->is_object() ? optionalText(*entry, "url") : std::nullopt;
    const auto signature = entry->is_object() ? optionalText(*entry, "signature") : std::nullopt;
    if (!url || !signature) {
      return invalid("the entry for " + std::string(platform) + " needs \"url\" and \"signature\"");
    }
    if (url->rfind("https://", 0) != 0) return invalid("the installer address is not HTTPS");
    release.installer = Installer{*url, *signature};
  }
  release.version = std::move(parsed.value());
  release.versionText = *version;
  release.notes = optionalText(json, "notes");
  release.pubDate = optionalText(json, "pub_date");
  // Moved last, because the optional texts above are still read from json and entry points into
  // it.
  release.raw = std::move(json);
  return release;
}

}  // namespace rivo::plugins::updater
