#include "rivo/plugins/updater/manifest.h"

namespace rivo::plugins::updater {
namespace {

Error invalid(const std::string& why) {
  return Error{"the update manifest is invalid: " + why};
}

std::optional<std::string> optionalText(const nlohmann::ordered_json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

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
  const auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end() || !entry->is_object()) {
    return Error{"the update manifest offers no release for " + std::string(platform)};
  }
  const auto url = optionalText(*entry, "url");
  const auto signature = optionalText(*entry, "signature");
  if (!url || !signature) {
    return invalid("the entry for " + std::string(platform) + " needs \"url\" and \"signature\"");
  }
  if (url->rfind("https://", 0) != 0) return invalid("the installer address is not HTTPS");

  Release release;
  release.version = std::move(parsed.value());
  release.versionText = *version;
  release.notes = optionalText(json, "notes");
  release.pubDate = optionalText(json, "pub_date");
  release.url = *url;
  release.signature = *signature;
  release.raw = std::move(json);
  return release;
}

}  // namespace rivo::plugins::updater
