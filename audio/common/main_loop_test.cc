#include "audio/common/main_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>
#include <vector>

#include "shared/program/child_testing.h"

namespace audio {
namespace {

using ::testing::ElementsAre;

TEST(MainLoopTest, PostedTasksRunOnTheLoopThreadInOrder) {
  MainLoop loop;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i)
      loop.post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  poster.join();
  loop.quit();
  loop.run();
  EXPECT_THAT(order, ElementsAre(0, 1, 2));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// The handler only notes the signal; the work runs later on the loop, once per signal, in order.
TEST(MainLoopTest, SignalsAreServedOnTheLoopOutsideTheHandler) {
  MainLoop loop;
  std::vector<int> seen;
  loop.handleSignals({SIGUSR1, SIGUSR2}, [&](int s) { seen.push_back(s); });
  program::testing::sendFromAnotherProcess(SIGUSR1);
  program::testing::sendFromAnotherProcess(SIGUSR2);
  EXPECT_TRUE(seen.empty());
  loop.quit();
  loop.run();
  EXPECT_THAT(seen, ElementsAre(SIGUSR1, SIGUSR2));
  ::signal(SIGUSR1, SIG_DFL);
  ::signal(SIGUSR2, SIG_DFL);
}

// quit() from another thread ends run() once the tasks posted before it have run.
TEST(MainLoopTest, RunEndsAtQuitAfterTheTasksBeforeIt) {
  MainLoop loop;
  std::vector<int> order;
  std::thread other([&] {
    loop.post([&] { order.push_back(1); });
    loop.quit();
  });
  loop.run();
  other.join();
  EXPECT_THAT(order, ElementsAre(1));
}

}  // namespace
}  // namespace audio
