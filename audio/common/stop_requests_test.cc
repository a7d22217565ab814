#include "audio/common/stop_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "shared/program/child_testing.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"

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

// What a signal does once the stop requests are gone, while changes stand (one made while the
// requests existed, one after): a stop that comes after the stop was served (a host that signals
// until its child is gone) is only noted, and the run ends as the stop decided; any other ending
// signal, and a stop when none was served, puts back what stands and ends the process as it would
// have unhandled. Before, each had its default action back once the requests were gone: a late
// stop ended the run by the signal, and nothing was put back.
TEST(StopRequestsTest, OnceTheRequestsAreGoneASignalPutsBackOrIsOnlyNoted) {
  struct Case {
    const char* name;
    bool stopServed;
    int signal;
    bool exited;
    int status;
    const char* out;
  };
  const char* const putBack = "device put back\nrecording put back\n";
  const Case cases[] = {
      {"SIGTERM after the stop", true, SIGTERM, true, 0, ""},
      {"SIGINT after the stop", true, SIGINT, true, 0, ""},
      {"SIGHUP after the stop", true, SIGHUP, false, SIGHUP, putBack},
      {"SIGTERM with no stop served", false, SIGTERM, false, SIGTERM, putBack},
  };
  for (const Case& c : cases) {
    const program::testing::ChildEnd end = program::testing::runInChild(
        [&c] {
          program::takeOverEnds("relay");
          program::PutBack device([] { program::writeStdout("device put back\n"); });
          program::PutBack recording([] { program::writeStdout("recording put back\n"); });
          {
            StopRequests stops({SIGINT, SIGTERM}, [](int, bool) {});
            device.change([] {});
            if (c.stopServed) {
              stops.request();
              stops.waitForFirst();
            }
          }
          recording.change([] {});
          program::testing::sendFromAnotherProcess(c.signal);
          program::testing::sendFromAnotherProcess(c.signal);
          // Time for the signals' thread to serve them, so that a wrong end shows.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          return 0;
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut) << c.name;
    EXPECT_EQ(end.exited, c.exited) << c.name;
    EXPECT_EQ(end.status, c.status) << c.name;
    EXPECT_EQ(end.out, c.out) << c.name;
  }
}

}  // namespace
}  // namespace audio
