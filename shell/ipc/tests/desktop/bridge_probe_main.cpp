// Test-only host for the bridge's desktop test: the real application (its plugins, permission set,
// app commands and page) plus
//   - the opener over a recording fake that prints "opened: <url>" instead of launching anything;
//   - a probe plugin "probe", granted to the window "main" for this host only, with commands that
//     answer late, send channel messages, emit events and list the granted commands;
//   - the probe script, which runs the cases in the page and reports through the document title,
//     printed here as "title: …".
//   rivo_bridge_probe <bridge_probe.js>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "probe_host.h"
#include "rivo/plugins/opener_plugin.h"
#include "rivo/shell/build_and_run.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/ipc.h"
#include "run_application.h"
#include "shell_application.h"

namespace {

using rivo::shell::CommandArgs;
using rivo::shell::CommandResult;
using rivo::shell::Json;

class RecordingOpener final : public rivo::platform::UrlOpener {
 public:
  rivo::Status openUrl(const std::string& url, const std::optional<std::string>&) override {
    std::printf("opened: %s\n", url.c_str());
    std::fflush(stdout);
    return rivo::okStatus();
  }
  rivo::Status revealItems(const std::vector<std::string>&) override { return rivo::okStatus(); }
};

class ProbePlugin final : public rivo::shell::Plugin {
 public:
  explicit ProbePlugin(std::string script) : script_(std::move(script)) {}
  std::string_view name() const override { return "probe"; }
  std::vector<std::string> initScripts() const override { return {script_}; }

  std::optional<CommandResult> invoke(rivo::shell::AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const CommandArgs read(command, args);
    if (command == "answer_late") {  // answers after `delayMs` with `value`
      auto delay = read.requireU32("delayMs");
      auto value = read.requireValue("value");
      if (!delay || !value) return CommandResult(rivo::Error{"bad probe arguments"});
      std::this_thread::sleep_for(std::chrono::milliseconds(delay.value()));
      return CommandResult(value.value());
    }
    if (command ==
        "send_on_channel") {  // sends `count` messages on the channel `onEvent`, one of them large
      auto count = read.requireU32("count");
      auto channel = read.requireValue("onEvent");
      if (!count || !channel) return CommandResult(rivo::Error{"bad probe arguments"});
      auto id = rivo::shell::ipc::channelIdFromArg(channel.value());
      if (!id) return CommandResult(rivo::Error{id.error()});
      for (std::uint32_t i = 0; i < count.value(); ++i) {
        const std::string pad = i == count.value() / 2 ? std::string(20000, 'x') : "";
        app.sendChannelMessage(id.value(), Json{{"n", i}, {"pad", pad}});
      }
      return CommandResult(Json(nullptr));
    }
    if (command == "granted_commands") {  // every command the permission set grants
      Json names = Json::array();
      for (const auto& [name, grants] : app.context().permissions.allowedCommands)
        names.push_back(name);
      return CommandResult(std::move(names));
    }
    if (command == "emit_from_host") {  // emits `event` from the host
      auto event = read.requireString("event");
      if (!event) return CommandResult(rivo::Error{event.error()});
      app.emit(event.value(), Json{{"from", "host"}});
      return CommandResult(Json(nullptr));
    }
    return std::nullopt;
  }

 private:
  std::string script_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rivo_bridge_probe <bridge_probe.js>\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  if (text.str().empty()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }

  rivo::shell::ApplicationBuilder builder = rivo::assembleApplication();
  builder.plugin(rivo::plugins::makeOpenerPlugin(std::make_shared<RecordingOpener>()));
  builder.plugin(std::make_unique<ProbePlugin>(text.str()));
  return rivo::testing::runProbeHost(
      std::move(builder), {argv[0]},
      {"plugin:probe|answer_late", "plugin:probe|send_on_channel", "plugin:probe|emit_from_host",
       "plugin:probe|granted_commands"});
}
