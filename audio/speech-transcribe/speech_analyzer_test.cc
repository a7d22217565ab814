#include "audio/speech-transcribe/speech_analyzer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "audio/common/main_loop.h"
#include "platform/testing.h"

namespace audio::speech_transcribe {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;

std::string world(const std::string& speech, const std::string& engine = "") {
  return R"({"timeScale": 50, "audio": {"defaultInputDevice": 3, "devices": [
      {"id": 3, "name": "Built-in Microphone", "input": true, "nominalSampleRate": 16000}])" +
         engine + R"(}, "speech": )" + speech + "}";
}

// Runs the analyser on a main loop until `done` holds after one of its callbacks (or at once),
// and gives the transcripts it reported.
struct Outcome {
  std::vector<std::string> updates;
  bool runningAfter = false;
  std::vector<std::string> ops;
};
using Done = std::function<bool(const Outcome&, const SpeechAnalyzer&)>;
Outcome analyse(const std::string& w, const Done& done) {
  ScopedWorld scoped(w);
  JournalCapture journal;
  MainLoop loop;
  Outcome run;
  std::shared_ptr<SpeechAnalyzer> analyzer;
  analyzer = std::make_shared<SpeechAnalyzer>([&](std::function<void()> work) {
    loop.post([&, work = std::move(work)] {
      work();
      if (done(run, *analyzer)) loop.quit();
    });
  });
  analyzer->onTranscriptUpdate = [&run](const std::string& t) { run.updates.push_back(t); };
  analyzer->start();
  if (!done(run, *analyzer)) loop.run();
  run.runningAfter = analyzer->running();
  analyzer->stop();
  for (const std::string& line : journal.lines()) run.ops.push_back(nlohmann::json::parse(line)["op"]);
  return run;
}

bool stopped(const Outcome&, const SpeechAnalyzer& analyzer) { return !analyzer.running(); }

TEST(SpeechAnalyzer, EveryResultReportsTheWholeTranscriptSoFar) {
  const Outcome run = analyse(world(R"({"script": [
      {"after": 0.2, "text": "hello"}, {"after": 0.4, "text": "hello world"},
      {"after": 0.6, "text": "hello world, a/b", "isFinal": true}]})"),
                              [](const Outcome& o, const SpeechAnalyzer&) { return o.updates.size() == 3; });
  EXPECT_EQ(run.updates, (std::vector<std::string>{"hello", "hello world", "hello world, a/b"}));
}

TEST(SpeechAnalyzer, WhatStopsItForGood) {
  struct Case {
    const char* name;
    std::string world;
    std::vector<std::string> updates;
  } cases[] = {
      {"a recognition error after its result",
       world(
           R"({"script": [{"after": 0.1, "text": "one", "error": "Recognition failed"}, {"after": 0.2, "text": "two"}]})"),
       {"one"}},
      {"the recogniser becomes unavailable",
       world(
           R"({"script": [{"after": 0.1, "text": "one"}, {"after": 0.15, "available": false}, {"after": 5, "text": "two"}]})"),
       {"one"}},
      {"the engine does not start",
       world(R"({"script": [{"after": 0.1, "text": "one"}]})", R"(, "engine": {"startError": "busy"})"),
       {}},
  };
  for (const Case& c : cases) {
    const Outcome run = analyse(c.world, stopped);
    EXPECT_EQ(run.updates, c.updates) << c.name;
    EXPECT_FALSE(run.runningAfter) << c.name;
  }
}

TEST(SpeechAnalyzer, IdleWhenThereIsNoRecogniserToUse) {
  struct Case {
    const char* name;
    std::string speech;
  } cases[] = {{"unavailable", R"({"available": false, "script": [{"after": 0.1, "text": "one"}]})"},
               {"no language", R"({"locales": [], "script": [{"after": 0.1, "text": "one"}]})"}};
  for (const Case& c : cases) {
    const Outcome run = analyse(world(c.speech), stopped);
    EXPECT_TRUE(run.updates.empty()) << c.name;
    EXPECT_EQ(std::count(run.ops.begin(), run.ops.end(), "installTap"), 0) << c.name;
    EXPECT_EQ(std::count(run.ops.begin(), run.ops.end(), "startEngine"), 0) << c.name;
  }
}

TEST(SpeechAnalyzer, StopFinishesTheTaskThenStopsTheEngineAndRemovesTheTap) {
  const Outcome run = analyse(world(R"({"script": []})"), [](const Outcome&, const SpeechAnalyzer&) { return true; });
  const std::vector<std::string> expected = {"createRecognizer", "installTap",  "startRecognition",
                                             "prepareEngine",    "startEngine", "finishRecognition",
                                             "stopEngine",       "removeTap"};
  EXPECT_EQ(run.ops, expected);
}

TEST(SpeechAnalyzer, StopWhenIdleIsHarmless) {
  ScopedWorld scoped(world(R"({})"));
  SpeechAnalyzer analyzer([](std::function<void()> work) { work(); });
  analyzer.stop();
  analyzer.stop();
  EXPECT_FALSE(analyzer.running());
}

}  // namespace
}  // namespace audio::speech_transcribe
