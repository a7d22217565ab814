#include "audio/processAudioTap/driver.h"

#include <gtest/gtest.h>

#include "audio/processAudioTap/recording_state.h"
#include "platform/testing.h"

namespace audio::process_audio_tap {
namespace {

TEST(ParsePIDTest, SignedDecimal32Bit) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> pid;
  };
  const std::vector<Case> cases = {
      {"500", 500},
      {"+500", 500},
      {"-7", -7},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5a", std::nullopt},
      {"5.0", std::nullopt},
      {"0x10", std::nullopt},
      {"\u0665", std::nullopt},  // an Arabic-Indic five
  };
  for (const Case& c : cases) EXPECT_EQ(parsePID(c.text), c.pid) << c.text;
}

struct Outcome {
  int status;
  std::string out, err;
};
Outcome runWith(const std::vector<std::string>& args) {
  platform::testing::ScopedWorld w("{}");
  int status = 0;
  const platform::testing::Printed printed = platform::testing::printedBy([&] { status = run(args); });
  return {status, printed.out, printed.err};
}

TEST(DriverTest, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"./pat", "list"}, "Usage: ./pat list <browserPID>\n"},
      {{"./pat", "list", "12x"}, "Usage: ./pat list <browserPID>\n"},
      {{"/bin/pat", "transcribe", "1.5"}, "Usage: /bin/pat transcribe <pid>\n"},
      {{"pat", "stream-audio", "99999999999"}, "Usage: pat stream-audio <pid>\n"},
      {{"pat", "List", "1"}, "Unknown command: List\nUse 'list' or 'transcribe'\n"},
      {{"pat", "STREAM-AUDIO", "1"}, "Unknown command: STREAM-AUDIO\nUse 'list' or 'transcribe'\n"},
      {{"pat", ""}, "Unknown command: \nUse 'list' or 'transcribe'\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = runWith(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(DriverTest, UsageOnStandardOutputWithoutACommand) {
  const Outcome o = runWith({"./bin/processAudioTap"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "Usage:\n"
            "  ./bin/processAudioTap list <browserPID>       - List all processes for browser\n"
            "  ./bin/processAudioTap transcribe <pid>        - Transcribe audio from specific process (Apple Speech)\n"
            "  ./bin/processAudioTap stream-audio <pid>      - Stream raw audio as base64 chunks (for Deepgram)\n");
  EXPECT_EQ(runWith({}).status, 1);
}

TEST(DriverTest, ListIsStatusZeroEvenWhenEmpty) {
  const Outcome o = runWith({"pat", "list", "+42", "extra"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "[]\n");
  EXPECT_EQ(o.err, "Failed to get browser bundle ID for PID: 42\n");
}

// A failure before the tap exists returns its status; nothing is torn down.
TEST(DriverTest, StreamingFailuresBeforeTheTapReturnTheirStatus) {
  struct Case {
    std::string world;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string processes =
      R"("processes": [{"object": 201, "pid": 5, "running": 0}, {"object": 202, "pid": 6, "running": 1}])";
  const std::vector<Case> cases = {
      {"{}", {"p", "stream-audio", "4"}, 1, "Failed to translate PID to AudioObjectID\n"},
      {R"({"audio": {)" + processes + "}}", {"p", "transcribe", "5"}, 2, "Process does not have active audio\n"},
      {R"({"audio": {)" + processes + R"(}, "authorization": {"speechRecognition": {"status": "notDetermined"}}})",
       {"p", "transcribe", "6"},
       2,
       "Speech recognition permission not granted\n"},
      {R"({"audio": {)" + processes + R"(}, "speech": {"locales": ["fr-FR"]}})",
       {"p", "transcribe", "6"},
       2,
       "Failed to create speech recognizer\n"},
      {R"({"audio": {)" + processes + R"(}, "speech": {"available": false}})",
       {"p", "transcribe", "6"},
       2,
       "Speech recognizer not available\n"},
  };
  for (const Case& c : cases) {
    platform::testing::ScopedWorld w(c.world);
    int status = 0;
    const platform::testing::Printed printed = platform::testing::printedBy([&] { status = run(c.args); });
    EXPECT_EQ(status, c.status) << c.world;
    EXPECT_EQ(printed.out, "");
    EXPECT_NE(printed.err.find(c.err), std::string::npos) << printed.err;
  }
}

// Device start fails after every object exists: the journal shows the description handed to the
// platform and the teardown, in order.
TEST(DriverTest, AggregateDescriptionAndTeardownOrder) {
  platform::testing::ScopedWorld w(R"({"audio": {
    "processes": [{"object": 201, "pid": 6, "running": 1}],
    "devices": [{"id": 80, "uid": "Speakers"}], "defaultSystemOutputDevice": 80,
    "failures": {"deviceStart": -66}}})");
  platform::testing::JournalCapture journal;
  int status = 0;
  const platform::testing::Printed printed = platform::testing::printedBy([&] {
    status = run({"p", "stream-audio", "6"});
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(printed.out, "Cleaning up resources...\nCleanup complete\n");
  EXPECT_NE(printed.err.find("Failed to start audio device: -66\n"), std::string::npos);
  std::vector<std::string> ops;
  std::string description;
  for (const std::string& line : journal.lines()) {
    const auto at = line.find("\"op\":\"") + 6;
    const std::string op = line.substr(at, line.find('"', at) - at);
    if (op == "getProperty" || op == "getPropertySize") continue;
    ops.push_back(op);
    if (op == "createAggregateDevice") description = line;
  }
  EXPECT_EQ(ops,
            (std::vector<std::string>{"createProcessTap", "createAggregateDevice", "createIOProc", "deviceStart",
                                      "deviceStop", "destroyIOProc", "destroyAggregateDevice", "destroyProcessTap"}));
  EXPECT_NE(description.find(R"("master":"Speakers")"), std::string::npos);
  EXPECT_NE(description.find(R"("name":"RodiZuroda-6")"), std::string::npos);
  EXPECT_NE(description.find(R"("subdevices":[{"uid":"Speakers"}])"), std::string::npos);
  EXPECT_NE(description.find(R"("private":true)"), std::string::npos);
  EXPECT_NE(description.find(R"("stacked":false)"), std::string::npos);
  EXPECT_NE(description.find(R"("tapautostart":true)"), std::string::npos);
  // The device's own UID and the tap's differ.
  const auto uidAt = description.find(R"("uid":")", description.find(R"("taps")")) + 7;
  const std::string tapUID = description.substr(uidAt, 36);
  const auto ownAt = description.rfind(R"("uid":")") + 7;
  EXPECT_NE(description.substr(ownAt, 36), tapUID);
  EXPECT_EQ(tapUID.size(), 36u);
}

}  // namespace
}  // namespace audio::process_audio_tap
