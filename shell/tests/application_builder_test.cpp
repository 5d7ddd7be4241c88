/*
 * Checks how ApplicationBuilder stores what is registered on it, without starting an application.
 * Small named plugins go in through the chained plugin() calls, and the tests then read them back
 * as a list of names or one at a time through findPlugin(). The command handler and the setup hook
 * are written and read through overloads of the same method name.
 */
#include "rivo/shell/application_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rivo::shell {
namespace {

// The generation number has no effect on the plugin; it tells apart two plugins registered under
// the same name.
class NamedPlugin final : public Plugin {
 public:
  NamedPlugin(std::string name, int generation) : name_(std::move(name)), generation_(generation) {}
  std::string_view name() const override { return name_; }
  std::optional<CommandResult> invoke(AppHandle&, std::string_view, const Json&) override {
    return std::nullopt;
  }
  int generation() const { return generation_; }

 private:
  std::string name_;
  int generation_;
};

std::vector<std::string> namesOf(const ApplicationBuilder& builder) {
  std::vector<std::string> names;
  // name() returns a view into the plugin's own string, so each name is copied to outlive the
  // builder.
  for (const auto& plugin : builder.plugins()) names.emplace_back(plugin->name());
  return names;
}

TEST(ApplicationBuilder, KeepsRegistrationOrder) {
  ApplicationBuilder builder;
  for (const char* name : {"single-instance", "keyring", "opener", "updater", "deep-link"}) {
    builder.plugin(std::make_unique<NamedPlugin>(name, 1));
  }
  EXPECT_EQ(namesOf(builder), (std::vector<std::string>{"single-instance", "keyring", "opener",
                                                        "updater", "deep-link"}));
}

TEST(ApplicationBuilder, ReRegisteringANameRemovesTheEarlierPluginAndAppendsTheNewOne) {
  ApplicationBuilder builder;
  // The second "a" takes the last place, not the first one's slot: a, b, c becomes b, c, a.
  builder.plugin(std::make_unique<NamedPlugin>("a", 1))
      .plugin(std::make_unique<NamedPlugin>("b", 1))
      .plugin(std::make_unique<NamedPlugin>("c", 1))
      .plugin(std::make_unique<NamedPlugin>("a", 2));
  EXPECT_EQ(namesOf(builder), (std::vector<std::string>{"b", "c", "a"}));
  // dynamic_cast passes a null pointer through, so the assertion below catches both a missing
  // plugin and one of another type.
  auto* replaced = dynamic_cast<NamedPlugin*>(builder.findPlugin("a"));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->generation(), 2);
  EXPECT_EQ(builder.findPlugin("missing"), nullptr);
}

TEST(ApplicationBuilder, IgnoresAnEmptyPlugin) {
  ApplicationBuilder builder;
  builder.plugin(nullptr);
  EXPECT_TRUE(builder.plugins().empty());
}

TEST(ApplicationBuilder, KeepsDispatcherAndSetupHook) {
  ApplicationBuilder builder;
  EXPECT_FALSE(builder.invokeHandler());
  EXPECT_FALSE(builder.setupHook());
  builder.invokeHandler([](AppHandle&, std::string_view,
                           const Json&) -> std::optional<CommandResult> { return std::nullopt; });
  builder.setup([](AppHandle&) { return okStatus(); });
  EXPECT_TRUE(builder.invokeHandler());
  EXPECT_TRUE(builder.setupHook());
}

}  // namespace
}  // namespace rivo::shell
