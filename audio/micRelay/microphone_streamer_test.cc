#include "audio/micRelay/microphone_streamer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/testing.h"
#include "shared/program/child_testing.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"

namespace audio::mic_relay {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;

// Everything the streamer wrote, from any thread.
struct Capture {
  std::mutex mutex;
  std::vector<std::string> diagnostics, errorLines;
  std::vector<std::vector<std::int16_t>> chunks;
  std::vector<double> rates;

  StreamerOutput output() {
    return {[this](std::string_view line) {
              std::lock_guard<std::mutex> g(mutex);
              diagnostics.emplace_back(line);
            },
            [this](std::string_view line) {
              std::lock_guard<std::mutex> g(mutex);
              errorLines.emplace_back(line);
            },
            [this](std::span<const std::int16_t> chunk, double rate) {
              std::lock_guard<std::mutex> g(mutex);
              chunks.emplace_back(chunk.begin(), chunk.end());
              rates.push_back(rate);
            }};
  }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> g(mutex);
    return diagnostics;
  }
  std::size_t chunkCount() {
    std::lock_guard<std::mutex> g(mutex);
    return chunks.size();
  }
  bool waitForChunks(std::size_t n) {
    for (int i = 0; i < 1000 && chunkCount() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return chunkCount() >= n;
  }
};

// The default input device as the streamer leaves it: the last device the journal says was made
// the default, or none when none was.
std::vector<std::uint32_t> defaultInputWrites(const std::vector<std::string>& journal) {
  std::vector<std::uint32_t> devices;
  for (const std::string& line : journal) {
    const auto j = nlohmann::json::parse(line);
    if (j["op"] == "setDefaultInputDevice") devices.push_back(j["device"].get<std::uint32_t>());
  }
  return devices;
}

// A Bluetooth headset (7) is the default; the built-in microphone is 3.
std::string world(const std::string& extra = "", const std::string& devices = "") {
  const std::string list = devices.empty() ? R"(
      {"id": 2, "name": "MacBook Pro Speakers", "nominalSampleRate": 48000},
      {"id": 3, "name": "MacBook Pro Microphone", "input": true, "builtIn": true, "nominalSampleRate": 48000,
       "hears": {"tone": 440, "amplitude": 0.5}},
      {"id": 7, "name": "AirPods Pro", "input": true, "nominalSampleRate": 24000})"
                                           : devices;
  return R"({"now": "2025-01-15T10:30:00.000Z", "timeScale": 20, "audio": {"defaultInputDevice": 7,
    "devices": [)" +
         list + "]" + extra + "}}";
}

const std::vector<std::string> kSwitchLines = {
    "Attempting to use built-in microphone to avoid Bluetooth SCO mode...",
    "Saved original input device ID: 7",
    "Found audio device: MacBook Pro Speakers",
    "Found audio device: MacBook Pro Microphone",
    "\u2705 Selected built-in microphone: MacBook Pro Microphone",
    "\u2705 Successfully switched to built-in microphone (ID: 3)",
    "\u2705 Bluetooth should now stay in A2DP high-quality mode!",
};

// `text` with the first `what` taken out, or replaced by `with`.
std::string replaced(std::string text, std::string_view what, std::string_view with = "") {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SampleFromFloat, ClampsScalesAndCutsTowardZero) {
  struct Case {
    float value;
    std::int16_t sample;
  } cases[] = {{0.5f, 16383},   {-0.5f, -16383},
               {1.0f, 32767},   {7.0f, 32767},
               {-1.0f, -32767}, {-9.0f, -32767},
               {0.0f, 0},       {std::numeric_limits<float>::quiet_NaN(), 32767},
               {1e-6f, 0},      {-std::numeric_limits<float>::infinity(), -32767}};
  for (const Case& c : cases) EXPECT_EQ(sampleFromFloat(c.value), c.sample) << c.value;
}

TEST(ErrorLine, StaysOneJSONObjectWhateverTheMessage) {
  const std::string messages[] = {
      "Failed to create AVAudioConverter", "The \"device\" is busy", "a\\b", "two\nlines\ttab",
      std::string("bell\x07") + "\x1f",    "caf\u00e9 / path"};
  for (const std::string& m : messages) {
    const std::string line = errorLine(m);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["type"], "error");
    EXPECT_EQ(j["message"], m);
    EXPECT_EQ(line.rfind(R"({"type":"error","message":")", 0), 0u);
  }
  EXPECT_EQ(errorLine("Failed to create target audio format"),
            R"({"type":"error","message":"Failed to create target audio format"})");
}

TEST(BuiltInMicrophone, TheFirstDeviceWhoseNameSaysBuiltInAndMicrophone) {
  struct Case {
    const char* devices;
    std::optional<std::uint32_t> found;
  } cases[] = {
      {R"({"id": 4, "name": "Built-in Microphone", "input": true})", 4},
      {R"({"id": 4, "name": "MacBook Air Microphone", "input": true})", 4},
      {R"({"id": 4, "name": "INTERNAL MIC", "input": true})", 4},
      {R"({"id": 4, "name": "External Microphone", "input": true})", std::nullopt},
      {R"({"id": 4, "name": "MacBook Pro Speakers"})", std::nullopt},
      {R"({"id": 4, "name": "USB Audio", "input": true})", std::nullopt},
      {R"({"id": 4, "input": true}, {"id": 5, "name": "Internal Microphone", "input": true})", 5},  // no name: skipped
      {R"({"id": 5, "name": "Internal Mic A", "input": true}, {"id": 4, "name": "Built-in Microphone"})", 5},
  };
  for (const Case& c : cases) {
    ScopedWorld w(world("", c.devices));
    Capture capture;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
    EXPECT_EQ(streamer->getBuiltInMicrophoneDeviceID(), c.found) << c.devices;
  }
}

TEST(BuiltInMicrophone, NamesEveryDeviceItTestsAndNoneAfterTheOneItTakes) {
  ScopedWorld w(world("", R"({"id": 4, "name": "USB Audio"}, {"id": 5, "name": "Built-in Microphone", "input": true},
                            {"id": 6, "name": "Internal Microphone", "input": true})"));
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  streamer->getBuiltInMicrophoneDeviceID();
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"Found audio device: USB Audio", "Found audio device: Built-in Microphone",
                                      "\u2705 Selected built-in microphone: Built-in Microphone"}));
}

TEST(MicrophoneStreamer, SwitchesToTheBuiltInMicrophoneAndRestoresTheDeviceOnce) {
  ScopedWorld w(world());
  JournalCapture journal;
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  streamer->start();
  EXPECT_TRUE(streamer->isStreaming());
  ASSERT_TRUE(capture.waitForChunks(2));
  streamer->stop();
  streamer->stop();
  // Level lines aside: how many chunks come before the stop depends on the machine.
  std::vector<std::string> lines = capture.lines();
  std::erase_if(lines, [](const std::string& line) { return line.rfind("Chunk ", 0) == 0; });
  EXPECT_EQ(lines, concat(kSwitchLines, {"VoiceProcessingIO ducking configured: advanced=false, level=min",
                                         "VoiceProcessingIO streaming started at 48000.0Hz, mono",
                                         "Restored original input device (ID: 7)", "Microphone streaming stopped",
                                         "Microphone streaming stopped"}));
  EXPECT_EQ(defaultInputWrites(journal.lines()), (std::vector<std::uint32_t>{3, 7}));
  std::lock_guard<std::mutex> g(capture.mutex);
  EXPECT_EQ(capture.chunks[0].size(), 4800u);
  EXPECT_EQ(capture.rates[0], 48000.0);
  // A 440 Hz tone at half amplitude, from its first sample on.
  EXPECT_EQ(capture.chunks[0][0], 0);
  EXPECT_EQ(chunkPeak(capture.chunks[0]), 16383);
}

TEST(MicrophoneStreamer, NothingArrivesAfterStop) {
  ScopedWorld w(world());
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  streamer->start();
  ASSERT_TRUE(capture.waitForChunks(1));
  streamer->stop();
  const std::size_t n = capture.chunkCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(capture.chunkCount(), n);
  EXPECT_FALSE(streamer->isStreaming());
}

// A chunk writer that the host holds up: the first chunk line stays under way until released.
struct StalledChunks {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();

  StreamerOutput around(StreamerOutput out) {
    out.chunk = [this, inner = out.chunk, first = std::make_shared<std::once_flag>()](
                    std::span<const std::int16_t> chunk, double rate) {
      std::call_once(*first, [this] {
        entered.set_value();
        released.wait();
      });
      inner(chunk, rate);
    };
    return out;
  }
};

// The device goes back while a chunk line is still under way; the lines of the stop come once
// the output has had its time.
TEST(MicrophoneStreamer, TheDeviceGoesBackBeforeAnyOutputIsWaitedFor) {
  ScopedWorld w(world());
  JournalCapture journal;
  Capture capture;
  StalledChunks stalled;
  auto streamer = std::make_shared<MicrophoneStreamer>(stalled.around(capture.output()));
  streamer->start();
  stalled.entered.get_future().wait();
  streamer->stopCapture();
  EXPECT_EQ(defaultInputWrites(journal.lines()), (std::vector<std::uint32_t>{3, 7}));
  streamer->stop();
  const std::vector<std::string> lines = capture.lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Restored original input device (ID: 7)", "Microphone streaming stopped"}));
  stalled.release.set_value();
}

// While the host takes nothing, at most five seconds of audio wait: the oldest goes, and one line
// says how much once the chunks flow again.
TEST(MicrophoneStreamer, AStalledOutputKeepsTheNewestFiveSeconds) {
  ScopedWorld w(world());
  Capture capture;
  StalledChunks stalled;
  auto streamer = std::make_shared<MicrophoneStreamer>(stalled.around(capture.output()));
  streamer->processCapturedSamples(std::vector<std::int16_t>(4800, 100));
  stalled.entered.get_future().wait();
  for (std::int16_t second = 1; second <= 10; ++second)
    streamer->processCapturedSamples(std::vector<std::int16_t>(48000, second));
  stalled.release.set_value();
  streamer->stop();
  const std::vector<std::string> lines = capture.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dropped 5000 ms of audio: standard output is not keeping up"), 1);
  std::lock_guard<std::mutex> g(capture.mutex);
  ASSERT_EQ(capture.chunks.size(), 51u);
  EXPECT_EQ(capture.chunks[1][0], 6);
  EXPECT_EQ(capture.chunks[50][0], 10);
}

TEST(MicrophoneStreamer, DeviceStepsThatFailOrFindNothing) {
  struct Case {
    const char* name;
    std::string world;
    std::vector<std::string> startLines;  // up to the unit's lines
    std::vector<std::uint32_t> writes;    // default input device writes, start and stop
    bool restoreLine;
  } cases[] = {
      {"no built-in microphone",
       world("", R"({"id": 7, "name": "AirPods Pro", "input": true, "nominalSampleRate": 48000})"),
       {"Attempting to use built-in microphone to avoid Bluetooth SCO mode...", "Saved original input device ID: 7",
        "Found audio device: AirPods Pro", "\u26a0\ufe0f Warning: Could not find built-in microphone",
        "\u26a0\ufe0f Meeting audio may be muffled if using Bluetooth headphones"},
       {7},
       true},
      {"the default cannot be read",
       replaced(world(), R"("defaultInputDevice": 7,)"),
       {"Attempting to use built-in microphone to avoid Bluetooth SCO mode...",
        "Found audio device: MacBook Pro Speakers", "Found audio device: MacBook Pro Microphone",
        "\u2705 Selected built-in microphone: MacBook Pro Microphone",
        "\u2705 Successfully switched to built-in microphone (ID: 3)",
        "\u2705 Bluetooth should now stay in A2DP high-quality mode!"},
       {3},
       false},
  };
  for (const Case& c : cases) {
    ScopedWorld w(c.world);
    JournalCapture journal;
    Capture capture;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
    streamer->start();
    streamer->stop();
    const std::vector<std::string> lines = capture.lines();
    ASSERT_GE(lines.size(), c.startLines.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(c.startLines.size())),
              c.startLines)
        << c.name;
    EXPECT_EQ(defaultInputWrites(journal.lines()), c.writes) << c.name;
    EXPECT_EQ(lines[lines.size() - 2] == "Restored original input device (ID: 7)", c.restoreLine) << c.name;
  }
}

// An end that comes while start() runs (a failure, a signal from outside) writes the saved device
// back only once the switch to the built-in microphone was made: before it, or after one that
// failed, the default is still the user's. Before, each of these ends wrote the saved device back
// all the same.
TEST(MicrophoneStreamer, AnEndDuringTheStartPutsBackOnlyASwitchThatWasMade) {
  struct Case {
    const char* name;
    std::string world;
    const char* endsAt;  // the diagnostic during which the process ends
    const char* writes;  // the default input device writes, in order, those that failed too
  };
  const Case cases[] = {
      {"saved, not yet switched", world(), "Saved original input device ID: 7", ""},
      {"the switch failed", world(R"(, "failures": {"setDefaultInputDevice": -66})"),
       "\u26a0\ufe0f Meeting audio may be muffled if using Bluetooth headphones", "3 "},
      {"switched", world(), "\u2705 Bluetooth should now stay in A2DP high-quality mode!", "3 7 "},
  };
  for (const Case& c : cases) {
    const program::testing::ChildEnd end = program::testing::runInChild([&c] {
      ScopedWorld w(c.world);
      JournalCapture journal;
      StreamerOutput out = Capture().output();
      out.diagnostic = [&c](std::string_view line) {
        if (line == c.endsAt) program::endWithFailure("micRelay: cannot go on: an end during the start");
      };
      auto streamer = std::make_shared<MicrophoneStreamer>(out);
      // Registered after the streamer's, so put back after it: what the journal holds by then.
      program::PutBack report([&journal] {
        std::string writes;
        for (const std::uint32_t device : defaultInputWrites(journal.lines())) writes += std::to_string(device) + " ";
        program::writeStdout(writes);
      });
      streamer->start();
      return 0;
    });
    EXPECT_TRUE(end.exited) << c.name;
    EXPECT_EQ(end.status, program::kCannotGoOn) << c.name;
    EXPECT_EQ(end.out, c.writes) << c.name;
  }
}

TEST(MicrophoneStreamer, WritesOfTheDefaultDeviceThatFailAreReportedWithTheirStatus) {
  ScopedWorld w(world(R"(, "failures": {"setDefaultInputDevice": -66})"));
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  streamer->start();
  EXPECT_TRUE(streamer->isStreaming());
  streamer->stop();
  const std::vector<std::string> lines = capture.lines();
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 7),
            (std::vector<std::string>{"\u26a0\ufe0f Warning: Could not switch to built-in microphone (error: -66)",
                                      "\u26a0\ufe0f Meeting audio may be muffled if using Bluetooth headphones"}));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Warning: Could not restore original input device (error: -66)",
                                      "Microphone streaming stopped"}));
}

TEST(MicrophoneStreamer, EachVoiceProcessingStepThatFailsFallsBackToTheEngine) {
  struct Case {
    const char* step;
    const char* text;
    std::vector<std::string> teardown;  // the unit calls after the failing one
  } cases[] = {
      {"find", "VoiceProcessingIO component not found", {}},
      {"new", "Failed to create VoiceProcessingIO instance", {}},
      {"enableInput", "Failed to enable input bus 1", {"disposeUnit"}},
      {"enableOutput", "Failed to enable output bus 0", {"disposeUnit"}},
      {"inputFormat", "Failed to set bus 1 output format", {"disposeUnit"}},
      {"outputFormat", "Failed to set bus 0 input format", {"disposeUnit"}},
      {"inputCallback", "Failed to set input callback on bus 1", {"disposeUnit"}},
      {"initialize", "AudioUnitInitialize failed", {"disposeUnit"}},
      {"start", "AudioOutputUnitStart failed", {"uninitializeUnit", "disposeUnit"}},
  };
  for (const Case& c : cases) {
    ScopedWorld w(world(std::string(R"(, "voiceProcessing": {"fail": ")") + c.step + R"(", "status": -50})"));
    JournalCapture journal;
    Capture capture;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
    streamer->start();
    ASSERT_TRUE(capture.waitForChunks(1)) << c.step;
    // From the failure on: level lines of the chunks may follow, as many as have come.
    const std::vector<std::string> lines = capture.lines();
    const auto failure = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("VoiceProcessingIO init failed") != std::string::npos;
    });
    ASSERT_GE(lines.end() - failure, 5) << c.step;
    const std::vector<std::string> tail(failure, failure + 5);
    EXPECT_EQ(tail, (std::vector<std::string>{std::string("\u26a0\ufe0f VoiceProcessingIO init failed (") + c.text +
                                                  "). Falling back to AVAudioEngine.",
                                              "Source format: 48000.0Hz, 1 channels",
                                              "Target format: 48000.0Hz, 1 channel (mono) - NO DOWNSAMPLING",
                                              "Using AVAudioConverter for stereo-to-mono (no resampling)",
                                              "Microphone streaming started (AVAudioEngine fallback)"}))
        << c.step;
    streamer->stop();
    // The unit calls after the failing step, up to the engine's first call.
    std::vector<std::string> unitCalls;
    bool failed = false;
    for (const std::string& line : journal.lines()) {
      const std::string op = nlohmann::json::parse(line)["op"];
      if (op == "installTap") break;
      if (failed && (op == "uninitializeUnit" || op == "disposeUnit" || op == "stopUnit")) unitCalls.push_back(op);
      failed = failed || op == (std::string(c.step) == "find" ? "findComponent" : "newUnit") ||
               op == "setUnitProperty" || op == "initializeUnit" || op == "startUnit";
    }
    EXPECT_EQ(unitCalls, c.teardown) << c.step;
  }
}

TEST(MicrophoneStreamer, DuckingIsConfiguredWhereTheSystemHasItAndAFailureIsOnlyReported) {
  struct Case {
    const char* name;
    std::string world;
    bool configurable;
    std::optional<std::string> line;
  } cases[] = {
      {"configured", world(), true, "VoiceProcessingIO ducking configured: advanced=false, level=min"},
      {"fails", world(R"(, "voiceProcessing": {"fail": "ducking", "status": -10879})"), true,
       "\u26a0\ufe0f Failed to set VoiceProcessingIO ducking config (status: -10879)"},
      {"older system", world(), false, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedWorld w(c.world);
    Capture capture;
    StreamerRules rules;
    rules.duckingConfigurable = c.configurable;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output(), rules);
    streamer->start();
    EXPECT_TRUE(streamer->isStreaming()) << c.name;
    streamer->stop();
    const std::vector<std::string> lines = capture.lines();
    ASSERT_GT(lines.size(), kSwitchLines.size() + 1) << c.name;
    const std::string& next = lines[kSwitchLines.size()];
    if (c.line) {
      EXPECT_EQ(next, *c.line) << c.name;
    } else {
      EXPECT_EQ(next, "VoiceProcessingIO streaming started at 48000.0Hz, mono") << c.name;
    }
  }
}

TEST(MicrophoneStreamer, TheRateIsTheNewDefaultDevicesNominalRate) {
  struct Case {
    const char* rate;
    double expected;
    std::size_t perChunk;
  } cases[] = {{"44100", 44100, 4410}, {"16000", 16000, 1600}};
  for (const Case& c : cases) {
    ScopedWorld w(world(
        "", std::string(R"({"id": 3, "name": "Built-in Microphone", "input": true, "nominalSampleRate": )") + c.rate +
                "}, " + R"({"id": 7, "name": "AirPods Pro", "input": true, "nominalSampleRate": 8000})"));
    Capture capture;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
    streamer->start();
    ASSERT_TRUE(capture.waitForChunks(1)) << c.rate;
    streamer->stop();
    EXPECT_EQ(streamer->targetSampleRate(), c.expected);
    EXPECT_EQ(streamer->samplesPerChunk(), c.perChunk);
    std::lock_guard<std::mutex> g(capture.mutex);
    EXPECT_EQ(capture.chunks[0].size(), c.perChunk);
    EXPECT_EQ(capture.rates[0], c.expected);
  }
}

TEST(MicrophoneStreamer, DefaultRateWhenTheDeviceHasNone) {
  ScopedWorld w(world(
      "", R"({"id": 3, "name": "Built-in Microphone", "input": true}, {"id": 7, "name": "AirPods", "input": true})"));
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  EXPECT_EQ(streamer->getDefaultInputSampleRate(), 48000.0);
}

TEST(MicrophoneStreamer, CyclesWithoutFramesOrTimeRenderNothing) {
  ScopedWorld w(world());
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  platform::audio_unit::TimeStamp time;
  std::uint32_t flags = 0;
  // Before the unit streams, and with no frames or no time stamp.
  EXPECT_EQ(streamer->handleVoiceProcessingInput(&flags, &time, 512), 0);
  streamer->start();
  EXPECT_EQ(streamer->handleVoiceProcessingInput(&flags, &time, 0), 0);
  EXPECT_EQ(streamer->handleVoiceProcessingInput(&flags, nullptr, 512), 0);
  streamer->stop();
}

TEST(MicrophoneStreamer, ARenderErrorIsReportedAndHandedBack) {
  ScopedWorld w(world(R"(, "voiceProcessing": {"fail": "render", "status": -10863})"));
  Capture capture;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
  streamer->start();
  for (int i = 0; i < 400; ++i) {
    const auto lines = capture.lines();
    if (lines.back().rfind("VoiceProcessingIO render error", 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  platform::audio_unit::TimeStamp time;
  EXPECT_EQ(streamer->handleVoiceProcessingInput(nullptr, &time, 64), -10863);
  streamer->stop();
  EXPECT_EQ(capture.chunkCount(), 0u);
  const auto lines = capture.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "VoiceProcessingIO render error: -10863"), lines.end());
}

TEST(EngineFallback, TwoChannelsBecomeOneAtTheSameRate) {
  ScopedWorld w(world(R"(, "engine": {"sampleRate": 48000, "channels": 2})"));
  Capture capture;
  StreamerRules rules;
  rules.useVoiceProcessingIO = false;
  auto streamer = std::make_shared<MicrophoneStreamer>(capture.output(), rules);
  streamer->start();
  ASSERT_TRUE(capture.waitForChunks(3));
  streamer->stop();
  const auto lines = capture.lines();
  EXPECT_EQ(lines[kSwitchLines.size()], "Source format: 48000.0Hz, 2 channels");
  EXPECT_EQ(lines[kSwitchLines.size() + 1], "Target format: 48000.0Hz, 1 channel (mono) - NO DOWNSAMPLING");
  std::lock_guard<std::mutex> g(capture.mutex);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(capture.chunks[i].size(), 4800u);
    EXPECT_EQ(capture.rates[i], 48000.0);
  }
}

TEST(EngineFallback, FailuresWriteAnErrorLineAndLeaveTheStreamerIdle) {
  struct Case {
    const char* name;
    const char* engine;
    const char* line;
  } cases[] = {
      {"engine does not start", R"({"startError": "The \"input\" is busy"})",
       R"({"type":"error","message":"Failed to start audio engine: The \"input\" is busy"})"},
      {"no rate", R"({"sampleRate": 0})", R"({"type":"error","message":"Failed to create target audio format"})"},
  };
  for (const Case& c : cases) {
    ScopedWorld w(world(std::string(R"(, "voiceProcessing": {"fail": "find"}, "engine": )") + c.engine));
    JournalCapture journal;
    Capture capture;
    auto streamer = std::make_shared<MicrophoneStreamer>(capture.output());
    streamer->start();
    EXPECT_FALSE(streamer->isStreaming()) << c.name;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    streamer->stop();
    EXPECT_EQ(capture.errorLines, std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(capture.chunkCount(), 0u) << c.name;
    // Stopping an idle streamer still restores the device.
    EXPECT_EQ(defaultInputWrites(journal.lines()), (std::vector<std::uint32_t>{3, 7})) << c.name;
  }
}

}  // namespace
}  // namespace audio::mic_relay
