#include "audio/common/sample_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace audio {
namespace {

using ::testing::ElementsAre;

TEST(SampleQueueTest, ListsReachTheStepInOrderOneAtATime) {
  std::vector<std::int16_t> seen;
  SampleQueue queue([&](std::vector<std::int16_t>&& s) { seen.insert(seen.end(), s.begin(), s.end()); });
  for (std::int16_t i = 0; i < 100; ++i) queue.submit({i, static_cast<std::int16_t>(i + 1000)});
  queue.submit({});  // not queued
  queue.sync([] {});
  ASSERT_EQ(seen.size(), 200u);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(seen[2 * i], static_cast<std::int16_t>(i));
    EXPECT_EQ(seen[2 * i + 1], static_cast<std::int16_t>(i + 1000));
  }
}

// A step held up (standard output stalled) while lists keep coming: beyond the bound the oldest
// waiting lists go, the step hears once how much was lost, and then gets the newest audio.
TEST(SampleQueueTest, ABoundDropsTheOldestWaitingAudioAndSaysSoOnce) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  std::vector<std::int16_t> firsts;
  std::vector<std::size_t> drops;
  SampleQueue queue(
      [&, first = true](std::vector<std::int16_t>&& s) mutable {
        firsts.push_back(s.front());
        if (first) {
          first = false;
          entered.set_value();
          released.wait();
        }
      },
      30, [&](std::size_t lost) { drops.push_back(lost); });
  queue.submit(std::vector<std::int16_t>(10, 0));  // taken by the step, which then stalls
  entered.get_future().wait();
  for (std::int16_t i = 1; i <= 6; ++i) queue.submit(std::vector<std::int16_t>(10, i));
  release.set_value();
  queue.sync([] {});
  // Lists 1 to 3 were dropped as 4, 5 and 6 came; 30 samples lost, reported before list 4.
  EXPECT_THAT(firsts, ElementsAre(0, 4, 5, 6));
  EXPECT_THAT(drops, ElementsAre(30u));
}

TEST(SampleQueueTest, ShutdownDropsWhatWaitsAndRefusesMore) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  int steps = 0;
  SampleQueue queue([&](std::vector<std::int16_t>&&) {
    if (++steps == 1) {
      entered.set_value();
      released.wait();
    }
  });
  queue.submit({1});
  entered.get_future().wait();
  queue.submit({2});
  auto stopped = std::async(std::launch::async, [&] { queue.shutdown(); });
  // Behind the stalled step, this returns only once the shutdown has begun.
  queue.sync([] {});
  release.set_value();
  stopped.wait();
  queue.submit({3});
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace audio
