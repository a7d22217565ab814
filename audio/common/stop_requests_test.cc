#include "audio/common/stop_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>
#include <utility>
#include <vector>

#include "shared/program/child_testing.h"

namespace audio {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Signals and the program's own requests are served in the order they came, off the thread that
// raised them; only the first counts as the stop.
TEST(StopRequestsTest, EveryRequestIsServedInOrderAndTheFirstIsTheStop) {
  std::vector<std::pair<int, bool>> served;
  std::vector<std::thread::id> threads;
  int first = -1;
  {
    StopRequests stops({SIGUSR1, SIGUSR2}, [&](int signal, bool isFirst) {
      served.emplace_back(signal, isFirst);
      threads.push_back(std::this_thread::get_id());
    });
    program::testing::sendFromAnotherProcess(SIGUSR2);
    stops.request();
    program::testing::sendFromAnotherProcess(SIGUSR1);
    first = stops.waitForFirst();
  }  // the requests made before the end are served by then
  EXPECT_EQ(first, SIGUSR2);
  EXPECT_THAT(served, ElementsAre(Pair(SIGUSR2, true), Pair(0, false), Pair(SIGUSR1, false)));
  for (const auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
  ::signal(SIGUSR1, SIG_DFL);
  ::signal(SIGUSR2, SIG_DFL);
}

// The stop is noted before its waiters are woken, so a wait without a time-out never misses it:
// neither one that begins after the stop was served nor one already waiting. A wake-up sent before
// the note would leave some of these waiting for ever.
TEST(StopRequestsTest, AWaitWithoutATimeOutNeverMissesTheStop) {
  for (int round = 0; round < 200; ++round) {
    StopRequests stops({SIGUSR1}, [](int, bool) {});
    std::thread early([&] { EXPECT_EQ(stops.waitForFirst(), 0); });
    stops.request();
    EXPECT_EQ(stops.waitForFirst(), 0);
    early.join();
  }
  ::signal(SIGUSR1, SIG_DFL);
}

}  // namespace
}  // namespace audio
