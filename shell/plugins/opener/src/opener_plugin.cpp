/*
 * Answers the page's commands by checking their arguments and passing them to a UrlOpener. An
 * open_url call reaches the opener only after urlScopeAllows has accepted the address and program
 * against the "opener" lists in the app's permissions. Bad arguments, refusals and opener failures
 * all come back as error texts, and success is a JSON null.
 */
#include "rivo/plugins/opener_plugin.h"

#include <algorithm>

#include "rivo/shell/command_args.h"
#include "rivo/shell/ipc_scripts.h"

namespace rivo::plugins {
namespace {

using shell::CommandResult;
using shell::Json;

// An entry that is not an object or has no string "url" matches nothing.
bool entryMatches(const nlohmann::json& entry, const std::string& url,
                  const std::optional<std::string>& with) {
  if (!entry.is_object()) return false;
  auto pattern = entry.find("url");
  if (pattern == entry.end() || !pattern->is_string()) return false;
  if (!config::globMatches(pattern->get<std::string>(), url)) return false;
  auto app = entry.find("app");
  if (app == entry.end() || app->is_null()) return !with.has_value();
  return app->is_string() && with && app->get<std::string>() == *with;
}

// An empty list matches nothing, so an empty allow list refuses every address.
bool anyEntryMatches(const std::vector<nlohmann::json>& entries, const std::string& url,
                     const std::optional<std::string>& with) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const nlohmann::json& e) { return entryMatches(e, url, with); });
}

class OpenerPlugin final : public shell::Plugin {
 public:
  explicit OpenerPlugin(std::shared_ptr<platform::UrlOpener> opener) : opener_(std::move(opener)) {}

  std::string_view name() const override { return "opener"; }

  std::optional<CommandResult> invoke(shell::AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const shell::CommandArgs reader(command, args);
    if (command == "open_url") return openUrl(app, reader);
    if (command == "reveal_item_in_dir") return revealItemInDir(reader);
    // No value means the command is not this plugin's, which differs from a command that failed.
    return std::nullopt;
  }

  std::vector<std::string> initScripts() const override {
    return {std::string(shell::ipc::openerLinkClickScript())};
  }

 private:
  CommandResult openUrl(shell::AppHandle& app, const shell::CommandArgs& reader) {
    auto url = reader.requireString("url");
    if (!url) return Error{url.error()};
    // Two layers: the result fails on a bad argument, while the optional inside it is empty when
    // no program was given.
    auto with = reader.optionalString("with");
    if (!with) return Error{with.error()};
    // The grants of this program carry no command scopes, so the module-wide scope decides.
    const auto& scopes = app.context().permissions.globalScopes;
    // Without an "opener" scope everything is refused.
    const auto scope = scopes.find("opener");
    const bool allowed =
        scope != scopes.end() && urlScopeAllows(scope->second, url.value(), with.value());
    if (!allowed) {
      std::string refusal = "Not allowed to open url " + url.value();
      if (with.value()) refusal += " with " + *with.value();
      return Error{refusal};
    }
    auto opened = opener_->openUrl(url.value(), with.value());
    if (!opened) return Error{opened.error()};
    return Json(nullptr);
  }

  CommandResult revealItemInDir(const shell::CommandArgs& reader) {
    auto paths = reader.requireStringList("paths");
    if (!paths) return Error{paths.error()};
    auto shown = opener_->revealItems(paths.value());
    if (!shown) return Error{shown.error()};
    return Json(nullptr);
  }

  // Shared, so that a caller can keep hold of the opener it passed in.
  std::shared_ptr<platform::UrlOpener> opener_;
};

}  // namespace

bool urlScopeAllows(const config::ScopeLists& scope, const std::string& url,
                    const std::optional<std::string>& with) {
  // Deny entries come first, so one match there outweighs any allow entry.
  if (anyEntryMatches(scope.deny, url, with)) return false;
  return anyEntryMatches(scope.allow, url, with);
}

std::unique_ptr<shell::Plugin> makeOpenerPlugin(std::shared_ptr<platform::UrlOpener> opener) {
  return std::make_unique<OpenerPlugin>(std::move(opener));
}

}  // namespace rivo::plugins
