#include "shared/program/ending.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "platform/desktop.h"
#include "shared/program/child_testing.h"
#include "shared/program/output.h"
#include "shared/program/signal_route.h"

namespace program {
namespace {

// An exception that nobody catches, on the main thread or another, ends the program once the
// registered changes are back: one line that names the failure, status 70.
TEST(EndingTest, AFailureAnywherePutsBackThenEndsWithOneLineAndStatus70) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* line;
  };
  const Case cases[] = {
      {"no memory", [] { throw std::bad_alloc(); }, "tap: cannot go on: out of memory\n"},
      {"no thread", [] { throw std::system_error(EAGAIN, std::generic_category(), "could not start a thread"); },
       "tap: cannot go on: could not start a thread: Resource temporarily unavailable\n"},
      {"on another thread", [] { std::thread([] { throw std::runtime_error("broken"); }).join(); },
       "tap: cannot go on: broken\n"},
      {"not a standard exception", [] { throw 7; }, "tap: cannot go on: an unexpected failure\n"},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild([&] {
      takeOverEnds("tap");
      PutBack device([] { writeStdout("device put back\n"); });
      PutBack tap([] { writeStdout("tap put back\n"); });
      // Past a frame that lets nothing through: the test framework around the body would catch it.
      [&]() noexcept { c.fail(); }();
      return 0;
    });
    EXPECT_TRUE(end.exited) << c.name;
    EXPECT_EQ(end.status, kCannotGoOn) << c.name;
    EXPECT_EQ(end.out, "device put back\ntap put back\n") << c.name;
    EXPECT_EQ(end.err, c.line) << c.name;
  }
}

// A desktop fault (a journal that refuses a line, a recording that cannot be read) ends the same
// way, with its own line.
TEST(EndingTest, ADesktopFaultPutsBackFirst) {
  const testing::ChildEnd end = testing::runInChild([]() -> int {
    takeOverEnds("micRelay");
    PutBack device([] { writeStdout("device put back\n"); });
    platform::endWithDesktopFault("SIMDESK_TRACE=/t: cannot append the journal to it: File too large");
  });
  EXPECT_EQ(end.status, kCannotGoOn);
  EXPECT_EQ(end.out, "device put back\n");
  EXPECT_EQ(end.err, "simulated desktop: SIMDESK_TRACE=/t: cannot append the journal to it: File too large\n");
}

// A change that fails to go back does not keep the others from going back; one that the program
// put back itself (its PutBack gone) is not put back again.
TEST(EndingTest, EveryRegisteredChangeGoesBackOnce) {
  const testing::ChildEnd end = testing::runInChild([] {
    PutBack failing([] { throw std::runtime_error("platform refused"); });
    {
      PutBack gone([] { writeStdout("gone put back\n"); });
    }
    PutBack kept([] { writeStdout("kept put back\n"); });
    putBackAll();
    putBackAll();
    return 0;
  });
  EXPECT_EQ(end.out, "kept put back\n");
}

// A signal's end: the changes back, then the end the signal gives unhandled.
TEST(EndingTest, EndBySignalPutsBackThenEndsAsTheSignalWould) {
  for (const int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGXCPU, SIGPWR}) {
    const testing::ChildEnd end = testing::runInChild([signal]() -> int {
      PutBack tap([] { writeStdout("tap put back\n"); });
      // Whatever the thread's mask holds.
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      endBySignal(signal);
    });
    EXPECT_FALSE(end.exited) << signal;
    EXPECT_EQ(end.status, signal);
    EXPECT_EQ(end.out, "tap put back\n") << signal;
  }
}

// Work under change() finishes before an end puts back, so that a change is never half made.
TEST(EndingTest, AnEndWaitsForAChangeUnderWay) {
  const testing::ChildEnd end = testing::runInChild([] {
    bool made = false;
    PutBack tap([&made] { writeStdout(made ? "made, then put back\n" : "nothing made\n"); });
    std::thread ender;
    tap.change([&] {
      ender = std::thread([] { endWithFailure("tap: cannot go on: out of memory"); });
      // The end waits for this change, however long it takes.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      made = true;
    });
    ender.join();
    return 0;
  });
  EXPECT_EQ(end.status, kCannotGoOn);
  EXPECT_EQ(end.out, "made, then put back\n");
}

// Two ends at once: the first decides how the process ends, the change goes back once, and the
// process ends, whichever thread holds the change when they meet. Before, a thread that failed
// inside a change after another had begun to end the process waited for that end while holding
// the change, which the other waited for: neither ended.
TEST(EndingTest, WhenTwoEndsMeetTheChangeGoesBackOnceAndTheFirstDecides) {
  struct Case {
    const char* name;
    std::function<void()> first;       // on a thread of its own
    std::function<void()> thenInWork;  // inside the change, once the first has begun
    bool exited;
    int status;
    const char* err;
    const char* out = "tap put back\n";
  };
  const Case cases[] = {
      {"the work fails after a signal's end", [] { endBySignal(SIGHUP); }, [] { throw std::bad_alloc(); }, false,
       SIGHUP, ""},
      {"the work meets a desktop fault after a failure", [] { endWithFailure("tap: cannot go on: out of memory"); },
       [] { platform::endWithDesktopFault("SIMDESK_TRACE=/t: cannot append the journal to it: File too large"); }, true,
       kCannotGoOn, "tap: cannot go on: out of memory\n"},
      // Registered, so put back (it made nothing), but never made.
      {"the work makes another change after a signal's end", [] { endBySignal(SIGUSR1); },
       [] {
         PutBack other([] { writeStdout("other put back\n"); });
         other.change([] { writeStdout("made after the end\n"); });
       },
       false, SIGUSR1, "", "tap put back\nother put back\n"},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild(
        [&c] {
          takeOverEnds("tap");
          PutBack tap([] { writeStdout("tap put back\n"); });
          tap.change([&c]() noexcept {
            std::thread(c.first).detach();
            while (!endUnderWay()) std::this_thread::yield();
            c.thenInWork();
          });
          return 0;
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut) << c.name;
    EXPECT_EQ(end.exited, c.exited) << c.name;
    EXPECT_EQ(end.status, c.status) << c.name;
    EXPECT_EQ(end.out, c.out) << c.name;
    EXPECT_EQ(end.err, c.err) << c.name;
  }
}

// A thread that makes a change and waits for the thread that ends the process (a stop that joins
// an I/O thread which fails) does not hold the end up for ever: the change goes back all the same.
TEST(EndingTest, AChangeWhoseMakerWaitsForTheEndIsPutBackAllTheSame) {
  const testing::ChildEnd end = testing::runInChild(
      [] {
        PutBack tap([] { writeStdout("tap put back\n"); });
        tap.change([] {
          std::thread ender([] { endWithFailure("tap: cannot go on: out of memory"); });
          ender.join();
        });
        return 0;
      },
      std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.status, kCannotGoOn);
  EXPECT_EQ(end.out, "tap put back\n");
}

// A put-back slower than the wait for a held change runs once: a second end waits for the run the
// first one claimed, and the process ends once it is done. Before, the second end ran it again
// after a second, beside the first ("begins" twice), and the first end exited during that run.
TEST(EndingTest, APutBackSlowerThanTheWaitForAHeldChangeRunsOnce) {
  const testing::ChildEnd end = testing::runInChild(
      []() -> int {
        takeOverEnds("tap");
        static std::atomic<bool> begun{false};
        PutBack tap([] {
          writeStdout("begins\n");
          begun = true;
          std::this_thread::sleep_for(kHeldChangeWait + std::chrono::milliseconds(500));
          writeStdout("ends\n");
        });
        tap.change([] {});
        std::thread([] { endWithFailure("tap: cannot go on: out of memory"); }).detach();
        while (!begun) std::this_thread::yield();
        endBySignal(SIGHUP);
      },
      std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.out, "begins\nends\n");
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, kCannotGoOn);
}

// A maker stuck in its work past the wait has its change put back beside it; when its work then
// returns, while that run still goes, it puts the change back again under its own lock (the work
// may have made it anew) and joins the end, which waits for that second run. Before, the change
// the work made after the put-back stood when the process ended.
TEST(EndingTest, AMakerWhoseWorkReturnsAfterAnEndPutsItsChangeBackAgain) {
  const testing::ChildEnd end = testing::runInChild(
      []() -> int {
        takeOverEnds("tap");
        static std::atomic<int> runs{0};
        static std::atomic<bool> returning{false};
        PutBack tap([] {
          writeStdout("put back\n");
          if (runs++ > 0) return;
          // The first run is slow (a teardown behind a platform call): the work returns meanwhile.
          while (!returning) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
        tap.change([] {
          std::thread([] { endWithFailure("tap: cannot go on: out of memory"); }).detach();
          while (runs == 0) std::this_thread::yield();
          writeStdout("made anew\n");
          returning = true;
        });
        writeStdout("the maker went on\n");
        return 0;
      },
      std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.out, "put back\nmade anew\nput back\n");
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, kCannotGoOn);
}

// Forks a child with a change of its own ("the child's change put back"), made when `changes`,
// that runs `act` and then, unless that ended it, exits a while later (not for ever: it holds the
// test's pipes); then writes how the child ended.
void inAForkedChild(bool changes, const std::function<void()>& act) {
  const pid_t child = fork();
  if (child == 0) {
    PutBack own([] { writeStdout("the child's change put back\n"); });
    if (changes) own.change([] {});
    act();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    _exit(0);
  }
  int raw = 0;
  while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
  }
  writeStdout(WIFSIGNALED(raw) ? "the child ended by " + std::to_string(WTERMSIG(raw)) + "\n"
                               : std::string("the child exited\n"));
}

// A child forked after the signals were taken does not serve its parent's route: a signal sent to
// it ends it as it would have (putting back the child's own change, once it has made one), and the
// parent goes on untouched. Before, the child's signal went down the parent's pipe: the parent put
// back its change and ended by that signal, and the child went on.
TEST(EndingTest, AForkedChildDoesNotServeItsParentsRoute) {
  for (const bool childChanges : {false, true}) {
    const testing::ChildEnd end = testing::runInChild(
        [childChanges]() -> int {
          takeOverEnds("dump");
          PutBack parents([] { writeStdout("the parent's change put back\n"); });
          parents.change([] {});
          inAForkedChild(childChanges, [] { testing::sendFromAnotherProcess(SIGUSR1); });
          return 0;
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut) << childChanges;
    EXPECT_TRUE(end.exited) << childChanges;
    EXPECT_EQ(end.status, 0) << childChanges;
    EXPECT_EQ(end.out, std::string(childChanges ? "the child's change put back\n" : "") + "the child ended by " +
                           std::to_string(SIGUSR1) + "\n")
        << childChanges;
  }
}

// A forked child serves none of its parent's stops: its request() does nothing, and a stop sent to
// it once it has made a change (and so a route) of its own ends it as the signal would, its own
// change put back first. Before, the child's request went down the parent's pipe and stopped the
// parent, and the child's route ran the parent's stop on SIGINT, in the child, which went on.
TEST(EndingTest, AForkedChildServesNoneOfItsParentsStops) {
  struct Case {
    const char* name;
    bool childChanges;
    void (*act)(StopSignals& parents);
    const char* out;
  };
  const Case cases[] = {
      {"the child's request", false,
       [](StopSignals& parents) {
         parents.request();
         _exit(0);
       },
       "the child exited\n"},
      {"a stop sent to a child with a change of its own", true,
       [](StopSignals&) { testing::sendFromAnotherProcess(SIGINT); },
       "the child's change put back\nthe child ended by 2\n"},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild(
        [&c] {
          takeOverEnds("relay");
          const int stopsTaken[] = {SIGINT};
          StopSignals stops(stopsTaken, [](int) { writeStdout("the parent's stop ran\n"); });
          inAForkedChild(c.childChanges, [&] { c.act(stops); });
          return 0;  // what came to the parent's stops before is served as they go
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut) << c.name;
    EXPECT_EQ(end.status, 0) << c.name;
    EXPECT_EQ(end.out, c.out) << c.name;
  }
}

// Every signal whose default action ends the process is taken, and none other: each number is
// tried on a child that leaves it unhandled.
TEST(EndingTest, TheEndingSignalsAreThoseWhoseDefaultActionEndsTheProcess) {
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (s == SIGKILL || s == SIGSTOP) continue;
    struct sigaction query {};
    if (sigaction(s, nullptr, &query) != 0) continue;  // kept by the C library
    const bool ends = testing::endsAnUnhandledProcess(s);
    const auto listed = endingSignals();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), s) != listed.end(), ends) << "signal " << s;
  }
}

// A signal sent from outside puts the changes back before its end; one the program raises itself
// (a real fault, an abort) keeps its default action, and a sanitizer still reports a fault.
TEST(EndingTest, OnlyASignalFromOutsidePutsBack) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kSanitized = true;
#else
  constexpr bool kSanitized = false;
#endif
  struct Case {
    const char* name;
    std::function<void()> raiseIt;
    int signal;
    bool putBack;
  };
  const Case cases[] = {
      {"a segmentation fault sent", [] { testing::sendFromAnotherProcess(SIGSEGV); }, SIGSEGV, true},
      {"an abort sent", [] { testing::sendFromAnotherProcess(SIGABRT); }, SIGABRT, true},
      {"a real-time signal sent", [] { testing::sendFromAnotherProcess(SIGRTMIN + 3); }, SIGRTMIN + 3, true},
      {"a segmentation fault of its own",
       [] {
         void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       },
       SIGSEGV, false},
      {"an abort of its own", [] { std::abort(); }, SIGABRT, false},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::runInChild(
        [&c]() -> int {
          takeOverEnds("dump");
          PutBack temporary([] { writeStdout("put back\n"); });
          temporary.change([] {});
          c.raiseIt();
          for (;;) pause();
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut) << c.name;
    EXPECT_EQ(end.out, c.putBack ? "put back\n" : "") << c.name;
    if (kSanitized && c.signal == SIGSEGV && !c.putBack) {
      EXPECT_THAT(end.err, ::testing::HasSubstr("AddressSanitizer")) << c.name;
    } else {
      EXPECT_FALSE(end.exited) << c.name;
      EXPECT_EQ(end.status, c.signal) << c.name;
    }
  }
}

// What a program inherits does not keep its ends from it: the ending signals come unblocked, and
// a write past the file-size limit fails instead of ending the process.
TEST(EndingTest, TakingOverUnblocksTheEndingSignalsAndIgnoresTheFileSizeSignal) {
  const testing::ChildEnd end = testing::runInChild([] {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : endingSignals()) sigaddset(&blocked, s);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    takeOverEnds("dump");
    sigset_t now;
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    for (int s : endingSignals())
      if (sigismember(&now, s)) return 10 + s;
    const rlimit small{10, 10};
    setrlimit(RLIMIT_FSIZE, &small);
    char path[] = "/tmp/ending-test-XXXXXX";
    const int fd = mkstemp(path);
    unlink(path);
    const bool written = writeAll(fd, "more than ten bytes");
    return !written && errno == EFBIG ? 0 : 1;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

}  // namespace
}  // namespace program
