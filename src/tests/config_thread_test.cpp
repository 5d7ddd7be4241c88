/*
 * The test passes observeThread to runConfigThread as the body, and the body records the thread it
 * runs on in the file-level observed, which the test reads once the outcome is back. A second body
 * returns an error to show that starting the thread and succeeding in it are reported separately.
 */
#include "config_thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace rivo {
namespace {

struct ObservedThread {
  std::size_t stackSize = 0;
  std::string name;
  bool onCallerThread = true;
};
ObservedThread observed;
std::thread::id callerThread;

Result<config::GeneratedContext> observeThread(config::EmbeddedAssetTable assets) {
  (void)assets;
  // If the attributes cannot be read, stackSize stays 0 and the stack expectation fails.
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &observed.stackSize);
    pthread_attr_destroy(&attributes);
  }
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  observed.name = name;
  observed.onCallerThread = std::this_thread::get_id() == callerThread;
  config::GeneratedContext context;
  context.appConfig.productName = "probe";
  return context;
}

config::EmbeddedAssetTable emptyTable() {
  return config::EmbeddedAssetTable(0, {}, {}, {});
}

TEST(ConfigThread, RunsTheBodyOnANamedThreadWithAnEightMebibyteStack) {
  // Must be set before the run, because the body compares its own thread id with it.
  callerThread = std::this_thread::get_id();
  ConfigThreadOutcome outcome = runConfigThread(&observeThread, emptyTable());
  ASSERT_TRUE(outcome.started) << outcome.startError;
  ASSERT_TRUE(outcome.result.has_value());
  ASSERT_TRUE(outcome.result->ok());
  EXPECT_EQ(outcome.result->value().appConfig.productName, "probe");
  EXPECT_FALSE(observed.onCallerThread);
  EXPECT_GE(observed.stackSize, kConfigThreadStack);
  EXPECT_EQ(observed.name, "gen-context");
  // Linux limits a thread name to 16 bytes with the terminating null, so 15 characters remain;
  // "gen-context" uses 11.
  EXPECT_LE(std::string(kConfigThreadName).size(), 15u);
}

Result<config::GeneratedContext> failing(config::EmbeddedAssetTable) {
  return Error{"broken"};
}

TEST(ConfigThread, HandsBackTheBodysError) {
  ConfigThreadOutcome outcome = runConfigThread(&failing, emptyTable());
  ASSERT_TRUE(outcome.started);
  ASSERT_TRUE(outcome.result.has_value());
  ASSERT_FALSE(outcome.result->ok());
  EXPECT_EQ(outcome.result->error(), "broken");
}

}  // namespace
}  // namespace rivo
