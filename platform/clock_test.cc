#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/desktop.h"

namespace platform {
namespace {

TEST(ClockTest, TimeScaleShortensWaits) {
  auto previous = installWorld(World::parse(R"({"timeScale": 1000})", "w"));
  EXPECT_EQ(clock::timeScale(), 1000);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(clock::sleepFor(std::chrono::seconds(2)));
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(2));
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  installWorld(World::parse("{}", "w"));
  EXPECT_EQ(clock::timeScale(), 1);
  installWorld(std::move(previous));
}

TEST(ClockTest, UptimeRunsAtTheTimeScale) {
  auto previous = installWorld(World::parse(R"({"timeScale": 1000})", "w"));
  const auto started = clock::uptime();
  EXPECT_TRUE(clock::sleepFor(std::chrono::seconds(2)));
  const auto fast = clock::uptime();
  EXPECT_GE(fast - started, std::chrono::seconds(2));
  // A slower scale later does not take back what went before.
  installWorld(World::parse("{}", "w"));
  EXPECT_GE(clock::uptime(), fast);
  installWorld(std::move(previous));
}

}  // namespace
}  // namespace platform
