#include "audio/common/sample_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <utility>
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

// Behind a step that standard output holds up, a wait with a deadline ends at the deadline; its
// work still runs in its turn once the step goes on. A shutdown leaves such a step behind too.
TEST(SampleQueueTest, WaitsBehindAStalledStepEndAtTheirDeadline) {
  for (const bool shutDown : {false, true}) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    std::vector<std::string> order;
    SampleQueue queue([&, first = true](std::vector<std::int16_t>&&) mutable {
      if (std::exchange(first, false)) {
        entered.set_value();
        released.wait();
      }
      order.push_back("step");
    });
    queue.submit({1});
    entered.get_future().wait();
    const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    if (shutDown) {
      EXPECT_FALSE(queue.shutdown(soon));
      release.set_value();
      EXPECT_TRUE(queue.shutdown());
      EXPECT_THAT(order, ElementsAre("step"));
      continue;
    }
    EXPECT_FALSE(queue.sync([&] { order.push_back("late work"); }, soon));
    queue.post([&] { order.push_back("posted"); });
    queue.submit({2});
    release.set_value();
    EXPECT_TRUE(queue.sync([] {}));
    EXPECT_THAT(order, ElementsAre("step", "late work", "posted", "step"));
  }
}

// A step that gathers chunks of 10 samples is handed lists once they complete its chunk: lists
// that do not are kept for it, and go to it in order with the one that does.
TEST(SampleQueueTest, AStepIsWokenOnlyWhenItsChunkIsComplete) {
  std::atomic<int> submitted{0};
  std::size_t gathered = 0;
  std::vector<int> seenAt;  // for each list, how many lists had been submitted when it came
  SampleQueue queue(
      [&](std::vector<std::int16_t>&& s) {
        gathered += s.size();
        seenAt.push_back(submitted);
      },
      0, nullptr, [&] { return 10 - gathered % 10; });
  for (int i = 1; i <= 4; ++i) {
    submitted = i;
    queue.submit({1, 2, 3});
  }
  queue.sync([] {});
  // The first list comes at once; the second and third only once the fourth completes the chunk.
  ASSERT_EQ(seenAt.size(), 4u);
  EXPECT_THAT(std::vector<int>(seenAt.begin() + 1, seenAt.end()), ElementsAre(4, 4, 4));
}

TEST(SampleQueueTest, FiveSecondsOfAudioWaitAtMost) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double rate;
    std::size_t perChunk, bound;
  };
  const std::vector<Case> cases = {{48000, 4800, 240000}, {11025, 1102, 55125}, {0, 1, 1}, {nan, 1, 1}, {0.1, 7, 7}};
  for (const Case& c : cases) EXPECT_EQ(backlogBound(c.rate, c.perChunk), c.bound) << c.rate;
  EXPECT_EQ(droppedAudioLine(240000, 48000), "Dropped 5000 ms of audio: standard output is not keeping up");
  EXPECT_EQ(droppedAudioLine(1000, 44100), "Dropped 22 ms of audio: standard output is not keeping up");
  EXPECT_EQ(droppedAudioLine(10, 0), "Dropped 0 ms of audio: standard output is not keeping up");
}

}  // namespace
}  // namespace audio
