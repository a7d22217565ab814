#include "audio/common/main_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
