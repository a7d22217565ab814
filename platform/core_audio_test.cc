#include "platform/core_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing.h"

namespace platform::core_audio {
namespace {

using ::testing::ElementsAre;

// What a program hands over reaches the journal whole: a description's keys sorted at every
// level (a key given twice once, with its last value, at its sorted place) and a tap's processes
// in their order, whether or not the call then succeeds.
TEST(CoreAudioJournalTest, DescriptionsAsHandedOver) {
  using V = PlistValue;
  const Plist tap = {{"uid", V::of(std::string("T/1"))}, {"drift", V::of(true)}};
  const Plist description = {
      {"uid", V::of(std::string("D\"\x01"))},       {"private", V::of(true)},
      {"taps", V::of(std::vector<Plist>{tap, {}})}, {"name", V::of(std::string("first"))},
      {"master", V::of(std::string("Speakers"))},   {"name", V::of(std::string("last"))},
      {"subdevices", V::of(std::vector<Plist>{})},  {"stacked", V::of(false)},
  };
  const TapDescription processes{{42, 7, 4294967295u}, false, "U", 1};
  platform::testing::ScopedWorld world("{}");
  platform::testing::JournalCapture journal;
  ObjectID device = kUnknownObject, processTap = kUnknownObject;
  createAggregateDevice(description, &device);
  createProcessTap(processes, &processTap);
  EXPECT_THAT(journal.lines(),
              ElementsAre(R"({"op":"createAggregateDevice","description":{"master":"Speakers","name":"last",)"
                          R"("private":true,"stacked":false,"subdevices":[],"taps":[{"drift":true,"uid":"T/1"},{}],)"
                          R"("uid":"D\"\u0001"}})",
                          R"({"op":"createProcessTap","processes":[42,7,4294967295],"mono":false,)"
                          R"("muteBehavior":1,"uuid":"U"})"));
}

// A device stop waits for the I/O thread, but lets go of one whose block failed: that thread is on
// its way to end the process, and its end may wait for what the stopping thread holds (a stop
// that tears a tap down holds the tap). Before, the stop waited for it for ever.
TEST(CoreAudioCycleTest, AStopLetsGoOfAnIOThreadWhoseBlockFailed) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The failed thread stays in its end, as one that waits for the stopping thread does.
    std::set_terminate([] {
      for (;;) pause();
    });
    platform::testing::ScopedWorld world(R"({"audio": {
      "processes": [{"object": 201, "pid": 500, "running": 1, "plays": {"tone": 440}}],
      "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
      "tap": {"sampleRate": 48000, "framesPerCycle": 480}}})");
    using V = PlistValue;
    ObjectID tap = kUnknownObject, device = kUnknownObject;
    IOProcID proc = 0;
    createProcessTap({{201}, true, "T", 0}, &tap);
    createAggregateDevice({{"master", V::of(std::string("Speakers"))},
                           {"taps", V::of(std::vector<Plist>{{{"uid", V::of(std::string("T"))}}})}},
                          &device);
    static std::atomic<bool> failing{false};
    createIOProcIDWithBlock(&proc, device, "q", [](const AudioBufferList&) {
      failing = true;
      throw std::bad_alloc();
    });
    bool stopped = deviceStart(device, proc) == 0;
    while (!failing) std::this_thread::yield();
    stopped = stopped && deviceStop(device, proc) == 0;
    _exit(stopped ? 0 : 1);
  }
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      FAIL() << "the stop waited for the failed I/O thread";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
}

}  // namespace
}  // namespace platform::core_audio
