#include "audio/common/main_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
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

// However many tasks wait while the loop is busy, each runs and a quit posted after them ends
// run(). Before, each task wrote a byte to a pipe that does not block and dropped it once the pipe
// was full (64 KiB): the tasks past that, the quit among them, were never served and run() never
// returned.
TEST(MainLoopTest, ManyTasksPostedWhileTheLoopIsBusyAllRunAndTheQuitIsServed) {
  constexpr int kTasks = 100'000;
  const program::testing::ChildEnd end = program::testing::runInChild(
      [] {
        MainLoop loop;
        int ran = 0;
        std::promise<void> busy;
        std::thread poster([&] {
          busy.get_future().wait();
          for (int i = 0; i < kTasks; ++i) loop.post([&ran] { ++ran; });
          loop.quit();
        });
        // The first task holds the loop until every other task and the quit are posted.
        loop.post([&] {
          busy.set_value();
          poster.join();
        });
        loop.run();
        return ran == kTasks ? 0 : 1;
      },
      std::chrono::seconds(20));
  EXPECT_FALSE(end.timedOut) << "run() did not return";
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

}  // namespace
}  // namespace audio
