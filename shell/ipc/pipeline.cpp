/*
 * Carries calls from the page to commands, and sends results, events and channel messages back as
 * scripts or responses. A call enters through `handlePost` or `handleScriptMessage`, which check
 * the invoke key, ask `refusal` for the permission verdict and hand the call to `State::dispatch`
 * with a `Done` that knows how to answer. Plugin and event commands may run on one of two thread
 * pools, while app commands and channel fetches run inline. Queued work holds a weak pointer to
 * the shared `State`, so whatever reaches the main thread after the pipeline has gone is dropped.
 */
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <utility>

#include "channel_registry.h"
#include "command_name.h"
#include "event_registry.h"
#include "invoke_key.h"
#include "json_text.h"
#include "rivo/ascii.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/ipc.h"
#include "rivo/shell/ipc_scripts.h"

namespace rivo::shell::ipc {

namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// One call after it left its transport.
struct Call {
  std::string command;
  Json payload;
  std::map<std::string, std::string> headers;  // names in lower case
  CallContext context;
};

// Runs on the main thread with the command's outcome.
using Done = std::function<void(CommandResult)>;

std::string header(const std::map<std::string, std::string>& headers, const std::string& name) {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Accepts text only if all of it is one decimal number that fits: `from_chars` takes no sign or
// leading space for unsigned types, and the pointer check refuses a tail, so "42" gives 42 while
// "", "42x" and "99999999999" give nothing.
std::optional<std::uint32_t> parseU32(std::string_view text) {
  std::uint32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Negative, fractional and quoted numbers are not stored as unsigned JSON numbers and are refused.
// The value is read as 64 bits first so that 4294967296 is rejected instead of being cut down to
// 0.
std::optional<std::uint32_t> callbackId(const Json& message, const char* key) {
  const auto it = message.find(key);
  if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Binary results leave as raw bytes and everything else as JSON text. A failure is its message as
// a JSON string, so the receiver needs the `ok` flag to tell it from a successful string result.
IpcResponse toResponse(const CommandResult& result) {
  if (!result) return IpcResponse{false, "application/json", toJsonText(Json(result.error()))};
  if (result.value().is_binary()) {
    const auto& bytes = result.value().get_binary();
    return IpcResponse{true, "application/octet-stream", std::string(bytes.begin(), bytes.end())};
  }
  return IpcResponse{true, "application/json", toJsonText(result.value())};
}

}  // namespace

// Members are initialised in declaration order, so `options` must stay declared before the two
// pools: their sizes are read from it after `opts` has been moved away. A configured thread count
// of 0 becomes 1, otherwise posted work would have no thread to run on.
struct Pipeline::State {
  State(AppHandle& appHandle, PageHost& pageHost, PipelineOptions opts)
      : app(appHandle),
        page(pageHost),
        options(std::move(opts)),
        pool(std::max<std::size_t>(1, options.workerThreads)),
        blockingPool(std::max<std::size_t>(1, options.blockingThreads)) {
    if (options.invokeKey.empty()) {
      auto key = generateInvokeKey();
      if (key) options.invokeKey = std::move(key).value();
    }
    // The map keeps raw pointers, so the plugins have to outlive the pipeline. Null entries are
    // skipped, and of two plugins with the same name the later one wins.
    for (Plugin* plugin : options.plugins) {
      if (plugin != nullptr) plugins[std::string(plugin->name())] = plugin;
    }
  }

  AppHandle& app;
  PageHost& page;
  PipelineOptions options;
  std::map<std::string, Plugin*, std::less<>> plugins;
  EventRegistry events;
  ChannelRegistry channels;
  boost::asio::thread_pool pool;          // page commands
  boost::asio::thread_pool blockingPool;  // long work, so that it never holds up `pool`
  // Set by the `Pipeline` constructor once the shared pointer exists. Closures copy it instead of
  // a shared pointer, so queued work does not keep the state alive.
  std::weak_ptr<State> self;

  // Queues scripts for the page on the main thread, in order, unless the pipeline is gone by then.
  void deliver(std::vector<std::string> scripts) {
    // The whole batch is one main-thread task, so its scripts run back to back. The lock holds the
    // state until the last of them has been evaluated.
    app.runOnMainThread([weak = self, scripts = std::move(scripts)] {
      auto state = weak.lock();
      if (!state) return;
      for (const auto& script : scripts) state->page.evaluateScript(script);
    });
  }

  void emit(std::string_view event, const Json& payload) {
    std::vector<std::string> scripts;
    for (const auto& listener : events.listenersOf(event))
      scripts.push_back(eventDeliveryScript(listener, payload));
    if (!scripts.empty()) deliver(std::move(scripts));
  }

  // Folds three endings into one result: a returned value passes through, an empty optional means
  // the command is unknown and becomes `notFound`, and a `std::exception` becomes an error with
  // its text.
  static CommandResult outcomeOf(const std::function<std::optional<CommandResult>()>& work,
                                 const std::string& notFound) {
    std::optional<CommandResult> result;
    try {
      result = work();
    } catch (const std::exception& e) {
      result = CommandResult(Error{e.what()});
    }
    return result ? std::move(*result) : CommandResult(Error{notFound});
  }

  // Runs `work` where `where` says; its outcome reaches `done` on the main thread (at once for
  // main-thread commands, which the caller dispatches on the main thread).
  void run(CommandThread where, std::function<std::optional<CommandResult>()> work,
           std::string notFound, Done done) {
    if (where == CommandThread::Main) return done(outcomeOf(work, notFound));
    auto& target = where == CommandThread::Blocking ? blockingPool : pool;
    // Using `this` on the pool thread relies on `~Pipeline` joining both pools before it releases
    // the state. The hop back to the main thread has no such guard, so it tests the weak pointer,
    // and `done` is not called once the pipeline is gone.
    boost::asio::post(target, [this, weak = self, work = std::move(work),
                               notFound = std::move(notFound), done = std::move(done)]() mutable {
      CommandResult outcome = outcomeOf(work, notFound);
      app.runOnMainThread([weak, done = std::move(done), outcome = std::move(outcome)]() mutable {
        if (weak.lock()) done(std::move(outcome));
      });
    });
  }

  // The page asks for a message that was too large to pass inline, by the id the host gave it.
  CommandResult fetchChannelMessage(const Call& call) {
    auto id = CommandArgs("fetch", call.payload).requireU32("id");
    if (!id) return Error{id.error()};
    // `take` removes the message, so an id can be redeemed once and a second fetch gets the error
    // below.
    auto message = channels.take(id.value());
    if (!message) return Error{"Channel message " + std::to_string(id.value()) + " not found"};
    return std::move(*message);
  }

  // App commands from a local origin need no grant, whereas from any other origin they do; plugin
  // commands need one from everywhere. The channel fetch is exempt because it is part of message
  // delivery, not something the page chose to call.
  bool requiresGrant(const Call& call, bool pluginCommand) const {
    if (call.command == kChannelFetchCommand) return false;
    return pluginCommand || !call.context.origin.local;
  }

  // The permission check; the invoke key was checked by the caller.
  std::optional<Error> refusal(const Call& call) const {
    if (!requiresGrant(call, splitPluginCommand(call.command).has_value())) return std::nullopt;
    const auto& ctx = call.context;
    // Without an `isAllowed` callback the answer is no, so commands that need a grant are refused
    // by default.
    const bool allowed = options.isAllowed && options.isAllowed(call.command, ctx.windowLabel,
                                                                ctx.webviewLabel, ctx.origin);
    if (allowed) return std::nullopt;
    return Error{"Command " + call.command + " not allowed by ACL"};
  }

  void dispatch(Call call, Done done) {
    const auto plugin = splitPluginCommand(call.command);
    if (!plugin) return dispatchAppCommand(call, done);
    if (call.command == kChannelFetchCommand) return done(fetchChannelMessage(call));

    // The closures below may run after this call has returned, so they own a copy of the name.
    const std::string command(plugin->command);
    std::string notFound = "Command " + command + " not found";
    // Tested before the plugin map, so a registered plugin named "event" would not be reached from
    // here.
    if (plugin->plugin == "event") {
      return run(
          CommandThread::Worker,
          [this, command, payload = std::move(call.payload)] {
            return runEventCommand(
                events, command, payload,
                [this](std::string_view event, const Json& p) { emit(event, p); });
          },
          std::move(notFound), std::move(done));
    }
    const auto found = plugins.find(plugin->plugin);
    if (found == plugins.end()) return done(Error{notFound});
    Plugin* target = found->second;
    // The plugin picks the thread per command. With `CommandThread::Main` the work and `done` both
    // complete before `run` returns.
    run(
        target->threadOf(command),
        [this, target, command, payload = std::move(call.payload)] {
          return target->invoke(app, command, payload);
        },
        std::move(notFound), std::move(done));
  }

  void dispatchAppCommand(const Call& call, const Done& done) {
    std::optional<CommandResult> result;
    // Only the handler is inside the try block. If `done` were too, an exception thrown while
    // answering would be taken for a command failure and answered again.
    try {
      if (options.appCommands) result = options.appCommands(app, call.command, call.payload);
    } catch (const std::exception& e) {
      result = CommandResult(Error{e.what()});
    }
    if (!result) return done(Error{"Command " + call.command + " not found"});
    done(std::move(*result));
  }
};

Pipeline::Pipeline(AppHandle& app, PageHost& page, PipelineOptions options)
    : state_(std::make_shared<State>(app, page, std::move(options))) {
  // This cannot happen in the `State` constructor, because no shared pointer owns the object yet.
  // Until it is set, `deliver` and `run` would find an expired pointer and drop their results.
  state_->self = state_;
}

Pipeline::~Pipeline() {
  // Both pools are stopped before either is joined, so neither goes on starting queued work while
  // the other is awaited. Tasks already running are finished, and the joins wait for them because
  // they use the state and the plugins.
  state_->pool.stop();
  state_->blockingPool.stop();
  state_->pool.join();
  state_->blockingPool.join();
}

// The task reports no outcome and nothing here catches its exceptions, so it must handle its own.
// If it has not started when the pipeline is destroyed, it is discarded.
void Pipeline::runBlocking(std::function<void()> task) {
  boost::asio::post(state_->blockingPool, std::move(task));
}

const std::string& Pipeline::invokeKey() const {
  return state_->options.invokeKey;
}

Result<std::vector<std::string>> Pipeline::initScripts() const {
  return bridgeScripts(state_->options.invokeKey);
}

void Pipeline::handlePost(IpcRequest request, Responder respond) {
  Call call{std::move(request.command), Json(), {}, std::move(request.context)};
  // Names are lowered so that later lookups can use one spelling. Headers that differ only in case
  // collapse into one entry, with the last value kept.
  for (auto& [name, value] : request.headers) call.headers[ascii::toLower(name)] = value;
  // A wrong key ends the call without invoking `respond`.
  if (!invokeKeyMatches(header(call.headers, "shell-invoke-key"), state_->options.invokeKey))
    return;
  Done done = [respond = std::move(respond)](CommandResult result) { respond(toResponse(result)); };
  // The refusal comes before the body is parsed, so a caller without permission gets the ACL error
  // even when its arguments are malformed.
  if (auto refused = state_->refusal(call)) return done(std::move(*refused));

  // A prefix test, so a content type followed by parameters still counts as binary.
  if (header(call.headers, "content-type").starts_with("application/octet-stream")) {
    call.payload =
        Json::binary(Json::binary_t::container_type(request.body.begin(), request.body.end()));
  } else if (request.body.empty()) {
    call.payload = Json::object();
  } else {
    auto parsed = parseJsonText(request.body);
    if (!parsed)
      return done(Error{"invalid args for command `" + call.command + "`: " + parsed.error()});
    call.payload = std::move(parsed).value();
  }
  state_->dispatch(std::move(call), std::move(done));
}

void Pipeline::handleScriptMessage(std::string_view messageJson, const CallContext& context) {
  auto parsed = parseJsonText(messageJson);
  if (!parsed || !parsed.value().is_object()) return;  // not from our transport: nobody to answer
  Json& message = parsed.value();
  const Json& key =
      message.contains("__SHELL_INVOKE_KEY__") ? message["__SHELL_INVOKE_KEY__"] : Json();
  if (!key.is_string() ||
      !invokeKeyMatches(key.get_ref<const std::string&>(), state_->options.invokeKey))
    return;
  // Both ids are required before going on, since they are the only way to answer; a message
  // lacking either is dropped silently.
  const auto callback = callbackId(message, "callback");
  const auto error = callbackId(message, "error");
  if (!callback || !error || !message.value("cmd", Json()).is_string()) return;

  Call call{
      message["cmd"].get<std::string>(), message.value("payload", Json::object()), {}, context};
  const Json options = message.value("options", Json());
  if (options.is_object() && options.contains("headers") && options["headers"].is_object()) {
    for (const auto& [name, value] : options["headers"].items()) {
      if (value.is_string()) call.headers[ascii::toLower(name)] = value.get<std::string>();
    }
  }
  // Binary results become arrays of byte values here, because the answer has to be script text.
  // With callback 7 and error 8, a result of `true` evaluates `runCallback(7,true);`, and a
  // failure calls 8 with the message.
  Done done = [&page = state_->page, callback = *callback, error = *error](CommandResult result) {
    const std::string argument =
        result ? toJsonText(result.value()) : toJsonText(Json(result.error()));
    page.evaluateScript("window.__SHELL_INTERNALS__.runCallback(" +
                        std::to_string(result ? callback : error) + "," + argument + ");");
  };
  if (auto refused = state_->refusal(call)) return done(std::move(*refused));
  state_->dispatch(std::move(call), std::move(done));
}

void Pipeline::emit(std::string_view event, const Json& payload) {
  state_->emit(event, payload);
}

// The script is built on the calling thread before it is queued, so the channel's message index is
// settled at the call and not at delivery.
void Pipeline::sendChannelMessage(std::uint32_t channelId, const Json& message) {
  state_->deliver({state_->channels.messageScript(channelId, message)});
}

void Pipeline::closeChannel(std::uint32_t channelId) {
  state_->deliver({state_->channels.endScript(channelId)});
}

// Only the prefixed string form is accepted: "__CHANNEL__:42" gives 42, while the bare number 42
// is a type error.
Result<std::uint32_t> channelIdFromArg(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.starts_with(kChannelPrefix)) {
      if (auto id = parseU32(std::string_view(text).substr(kChannelPrefix.size()))) return *id;
    }
  }
  return Error{invalidTypeText(value, "a channel reference")};
}

}  // namespace rivo::shell::ipc
