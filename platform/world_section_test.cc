// The sections' readers: what each member of a section gives, and the ranges of its numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "platform/world.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

TEST(WorldSectionTest, WindowListKeepsEveryMemberWithItsKind) {
  auto world = World::parse(R"({"defaultBrowser": "/Applications/Safari.app", "windowList": [
      {"kCGWindowOwnerPID": 501, "kCGWindowName": "Meet", "kCGWindowIsOnscreen": true, "kCGWindowLayer": 0},
      {"kCGWindowOwnerPID": "501", "kCGWindowName": null, "kCGWindowLayer": [0], "extra": {"a": 1}},
      {}]})",
                            "w");
  using window_list::InfoValue;
  using window_list::Other;
  ASSERT_EQ(world->windowList.size(), 3u);
  const auto& first = world->windowList[0];
  ASSERT_EQ(first.members.size(), 4u);
  EXPECT_EQ(first.members[0].first, "kCGWindowOwnerPID");
  EXPECT_EQ(*first.find("kCGWindowOwnerPID"), InfoValue(501.0));
  EXPECT_EQ(*first.find("kCGWindowName"), InfoValue(std::string("Meet")));
  EXPECT_EQ(*first.find("kCGWindowIsOnscreen"), InfoValue(true));
  const auto& second = world->windowList[1];
  EXPECT_EQ(*second.find("kCGWindowOwnerPID"), InfoValue(std::string("501")));
  EXPECT_EQ(*second.find("kCGWindowName"), InfoValue(Other{}));
  EXPECT_EQ(*second.find("kCGWindowLayer"), InfoValue(Other{}));
  EXPECT_EQ(*second.find("extra"), InfoValue(Other{}));
  EXPECT_FALSE(second.find("kCGWindowIsOnscreen"));
  EXPECT_TRUE(world->windowList[2].members.empty());
  EXPECT_EQ(world->defaultBrowser, "/Applications/Safari.app");

  auto bare = World::parse("{}", "w");
  EXPECT_TRUE(bare->windowList.empty());
  EXPECT_FALSE(bare->defaultBrowser);
}

TEST(WorldSectionTest, ClockRangeEdges) {
  auto nanos = [](const char* now) {
    auto world = World::parse(std::string(R"({"now": ")") + now + "\"}", "w");
    return world->now->time_since_epoch().count();
  };
  EXPECT_EQ(nanos("2262-04-11T23:47:16.854Z"), 9223372036854000000);
  EXPECT_EQ(nanos("1677-09-21T00:12:43.146Z"), -9223372036854000000);
  // Digits past the milliseconds are ignored.
  EXPECT_EQ(nanos("2025-01-15T10:30:00.250999Z"), 1736937000250000000);
  EXPECT_THROW(World::parse(R"({"now": "2262-04-11T23:47:16.855Z"})", "w"), WorldError);
  EXPECT_THROW(World::parse(R"({"now": "1677-09-21T00:12:43.145Z"})", "w"), WorldError);
}

// Each number that sets a period or a size has a range: past it a cycle period or the clock's
// wait would overflow, or a cycle's buffers would not fit in memory. "" : accepted.
TEST(WorldSectionTest, NumbersKeepToTheirRanges) {
  struct Case {
    const char* json;
    const char* refused;
  };
  const Case cases[] = {
      {R"({"timeScale": 0.001})", ""},
      {R"({"timeScale": 1000})", ""},
      {R"({"timeScale": 1e-8})", "at /timeScale: must be a number from 0.001 to 1000"},
      {R"({"timeScale": 1000.5})", "at /timeScale: must be a number from 0.001 to 1000"},
      // Tap rates no program can stream at stay: the program refuses them itself.
      {R"({"audio": {"tap": {"sampleRate": 1000000}}})", ""},
      {R"({"audio": {"tap": {"sampleRate": -48000}}})", ""},
      {R"({"audio": {"tap": {"sampleRate": 1e-300}}})", ""},
      {R"({"audio": {"tap": {"sampleRate": 1e8}}})",
       "at /audio/tap/sampleRate: must be a number from -1000000 to 1000000"},
      {R"({"audio": {"tap": {"channels": 0}}})", ""},
      {R"({"audio": {"tap": {"channels": 64}}})", ""},
      {R"({"audio": {"tap": {"channels": 65}}})", "at /audio/tap/channels: must be a whole number from 0 to 64"},
      {R"({"audio": {"tap": {"channels": 2147483648}}})",
       "at /audio/tap/channels: must be a whole number from 0 to 64"},
      {R"({"audio": {"tap": {"channels": -1}}})", "at /audio/tap/channels: must be a whole number from 0 to 64"},
      {R"({"audio": {"tap": {"framesPerCycle": 1000001}}})", "at /audio/tap/framesPerCycle: must be 1 to 1000000"},
      {R"({"audio": {"engine": {"sampleRate": 0, "channels": 2}}})", ""},
      {R"({"audio": {"engine": {"sampleRate": 0.5}}})",
       "at /audio/engine/sampleRate: must be 0 or a number from 1 to 1000000"},
      {R"({"audio": {"engine": {"channels": 4294967295}}})",
       "at /audio/engine/channels: must be a whole number from 0 to 64"},
      {R"({"audio": {"devices": [{"id": 3, "nominalSampleRate": 1, "channels": 64}]}})", ""},
      {R"({"audio": {"devices": [{"id": 3, "nominalSampleRate": 1e-300}]}})",
       "at /audio/devices/0/nominalSampleRate: must be 0 or a number from 1 to 1000000"},
      {R"({"audio": {"devices": [{"id": 3, "nominalSampleRate": 1000001}]}})",
       "at /audio/devices/0/nominalSampleRate: must be 0 or a number from 1 to 1000000"},
      {R"({"audio": {"devices": [{"id": 3, "channels": 65}]}})",
       "at /audio/devices/0/channels: must be a whole number from 0 to 64"},
  };
  for (const Case& c : cases) {
    try {
      World::parse(c.json, "w.json");
      EXPECT_STREQ(c.refused, "") << c.json;
    } catch (const WorldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.refused)) << c.json;
      EXPECT_STRNE(c.refused, "") << e.what();
    }
  }
}

// A RIFF/WAVE file: its "fmt " chunk (format, channels, bits) and `data` as its samples' bytes.
std::string wavBytes(int format, int channels, int bits, const std::string& data) {
  auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  const std::string fmt = le(format, 2) + le(channels, 2) + le(8000, 4) + le(8000 * channels * bits / 8, 4) +
                          le(channels * bits / 8, 2) + le(bits, 2);
  const std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(data.size(), 4) + data;
  return "RIFF" + le(body.size(), 4) + body;
}

std::string playing(const std::string& wavPath) {
  return R"({"audio": {"processes": [{"object": 201, "pid": 500, "plays": {"wav": ")" + wavPath + R"("}}]}})";
}

// A WAV is looked at when the world loads and read only when it plays, so a world that names a
// large one costs the programs that do not play it nothing.
TEST(AudioWorldDeathTest, WavIsLookedAtWhenLoadedAndReadWhenPlayed) {
  char folder[] = "/tmp/simdesk-wav-XXXXXX";
  const std::string dir = mkdtemp(folder);
  const std::string good = dir + "/good.wav", eightBit = dir + "/8-bit.wav", text = dir + "/notes.txt";
  std::ofstream(good) << wavBytes(1, 1, 16, std::string("\x00\x40\x00\xC0", 4));
  std::ofstream(eightBit) << wavBytes(1, 1, 8, "\x80\x80");
  std::ofstream(text) << "not a sound";
  struct Case {
    std::string wav, refused;
  };
  const Case cases[] = {
      {dir, "w.json: at /audio/processes/0/plays/wav: " + dir + " is a directory"},
      {"/dev/zero", "w.json: at /audio/processes/0/plays/wav: /dev/zero is not a regular file"},
      {dir + "/missing.wav",
       "w.json: at /audio/processes/0/plays/wav: cannot open " + dir + "/missing.wav: No such file"},
      {text, "w.json: at /audio/processes/0/plays/wav: " + text + " is not a WAV file"},
  };
  for (const Case& c : cases) {
    try {
      World::parse(playing(c.wav), "w.json");
      ADD_FAILURE() << "accepted: " << c.wav;
    } catch (const WorldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.refused));
    }
  }

  const audio::Sound sound = World::parse(playing(good), "w.json")->audio.processes[0].plays.playing();
  EXPECT_EQ(sound.sample(0, 0, 8000), 0.5f);
  EXPECT_EQ(sound.sample(1, 0, 8000), -0.5f);
  EXPECT_EQ(sound.sample(2, 0, 8000), 0.0f);

  // Samples of a kind no program plays are found when the sound starts, as is a file gone since.
  auto eightBitWorld = World::parse(playing(eightBit), "w.json");
  EXPECT_EXIT(eightBitWorld->audio.processes[0].plays.playing(), ::testing::ExitedWithCode(70),
              "simulated desktop: w.json: at /audio/processes/0/plays/wav: " + eightBit +
                  ": only 16-bit integer or 32-bit float samples are played");
  auto goneWorld = World::parse(playing(good), "w.json");
  std::remove(good.c_str());
  EXPECT_EXIT(goneWorld->audio.processes[0].plays.playing(), ::testing::ExitedWithCode(70),
              "simulated desktop: w.json: at /audio/processes/0/plays/wav: cannot open " + good);
  std::remove(eightBit.c_str());
  std::remove(text.c_str());
  rmdir(dir.c_str());
}

// The files service's section: a path in /tmp lies in the world's temporary folder; others,
// and every path without the section, are themselves.
TEST(WorldSectionTest, TemporaryFolderHoldsTheDesktopsTmp) {
  struct Case {
    const char* world;
    const char* path;
    const char* host;
  };
  const Case cases[] = {
      {R"({"temporaryFolder": "run/tmp"})", "/tmp/meet_audio_debug.wav", "run/tmp/meet_audio_debug.wav"},
      {R"({"temporaryFolder": "/var/sim"})", "/tmp/a/b", "/var/sim/a/b"},
      {R"({"temporaryFolder": "/var/sim"})", "/tmpfile", "/tmpfile"},
      {R"({"temporaryFolder": "/var/sim"})", "/home/u/x", "/home/u/x"},
      {"{}", "/tmp/meet_audio_debug.wav", "/tmp/meet_audio_debug.wav"},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld world(c.world);
    EXPECT_EQ(files::hostPath(c.path), c.host) << c.world;
  }
}

}  // namespace
}  // namespace platform
