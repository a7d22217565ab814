#include "platform/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/utf8.h"
#include "platform/workspace.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

const Attribute& attr(ElementRef e, std::string_view name) {
  const Attribute* a = e->find(name);
  if (!a) throw std::runtime_error("missing attribute " + std::string(name));
  return *a;
}

TEST(WorldTest, LoadsApplicationsElementsAndClock) {
  auto world = World::parse(R"({
    "now": "2025-01-15T10:30:00.250Z",
    "timeZone": "Asia/Kolkata",
    "accessibility": {"trusted": false},
    "applications": [
      {"pid": 412, "bundleIdentifier": "net.whatsapp.WhatsApp", "localizedName": "WhatsApp",
       "element": {"AXRole": "AXApplication",
                   "AXWindows": [{"$id": "win", "AXRole": "AXWindow", "AXChildren": [{"AXRole": "AXGroup"}]}],
                   "AXFocusedWindow": {"$ref": "win"}}},
      {"pid": 7}
    ]})",
                             "w.json");
  EXPECT_FALSE(world->trusted);
  EXPECT_EQ(world->timeZone, "Asia/Kolkata");
  ASSERT_TRUE(world->now);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(world->now->time_since_epoch()).count(),
            1736937000250);
  ASSERT_EQ(world->applications.size(), 2u);
  const Application& app = world->applications[0];
  EXPECT_EQ(app.info.pid, 412);
  EXPECT_EQ(app.info.bundleIdentifier, "net.whatsapp.WhatsApp");
  EXPECT_EQ(app.info.localizedName, "WhatsApp");
  EXPECT_FALSE(world->applications[1].info.bundleIdentifier);
  EXPECT_FALSE(world->applications[1].info.localizedName);

  // Names: "$id" where given, else the position among element objects in document order.
  ElementRef appElement = app.element;
  EXPECT_EQ(appElement->name, "e1");
  ElementRef window = world->findElement("win");
  ASSERT_TRUE(window);
  EXPECT_EQ(*attr(appElement, "AXFocusedWindow").value->element(), window);
  ElementRef group = *attr(window, "AXChildren").value->array()->at(0).element();
  EXPECT_EQ(group->name, "e3");
  // Parents are filled in for listed children and windows.
  EXPECT_EQ(*attr(group, "AXParent").value->element(), window);
  EXPECT_EQ(*attr(window, "AXParent").value->element(), appElement);
  EXPECT_FALSE(appElement->find("AXParent"));
  // An application without an element still has one, with nothing to read.
  EXPECT_TRUE(world->applications[1].element->attributes.empty());
}

TEST(WorldTest, ValueKinds) {
  auto world = World::parse(R"({"applications": [{"pid": 1, "element": {
      "s": "text", "n": 3.5, "b": true, "u": {"$url": "https://x.test/a"},
      "a": {"$kind": "attributedString", "text": "rich"}, "r": {"$kind": "range"},
      "none": null, "bad": {"$error": "cannotComplete"}, "list": ["x", 1]}}]})",
                            "w");
  ElementRef e = world->applications[0].element;
  EXPECT_EQ(*attr(e, "s").value->string(), "text");
  EXPECT_EQ(*attr(e, "n").value->number(), 3.5);
  EXPECT_EQ(*attr(e, "b").value->boolean(), true);
  EXPECT_EQ(attr(e, "u").value->url()->absoluteString, "https://x.test/a");
  EXPECT_TRUE(attr(e, "a").value->isAttributedString());
  EXPECT_TRUE(attr(e, "r").value->isRange());
  EXPECT_FALSE(attr(e, "none").value);
  EXPECT_EQ(attr(e, "none").error, ax::Error::success);
  EXPECT_EQ(attr(e, "bad").error, ax::Error::cannotComplete);
  EXPECT_EQ(attr(e, "list").value->array()->size(), 2u);
}

TEST(WorldTest, ExplicitParentIsKeptAndCyclesLoad) {
  auto world = World::parse(R"({"applications": [{"pid": 1, "element": {"$id": "root",
      "AXChildren": [{"$id": "a", "AXParent": null, "AXChildren": [{"$ref": "root"}]}]}}]})",
                            "w");
  ElementRef a = world->findElement("a");
  EXPECT_FALSE(attr(a, "AXParent").value);
  // The root listed below its own child gets that child as parent: the cycle is the file's.
  EXPECT_EQ(*attr(world->findElement("root"), "AXParent").value->element(), a);
}

TEST(WorldTest, MalformedFilesNameThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"{\n  \"applications\": [\n    {\"pid\": }\n  ]\n}", "w.json: line 3, column 13: syntax error"},
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [{"$ref": "nowhere"}]}}]})",
       "w.json: at /applications/0/element/AXChildren/0/$ref: no element has $id \"nowhere\""},
      {R"({"applications": [{"pid": 1, "element": {"$id": "x", "AXChildren": [{"$id": "x"}]}}]})",
       "w.json: at /applications/0/element/AXChildren/0/$id: duplicate $id \"x\""},
      {R"({"applications": [{"pid": "412"}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": 1, "localizedName": 5}]})", "w.json: at /applications/0/localizedName: must be a text"},
      {R"({"applications": {}})", "w.json: at /applications: must be an array"},
      {R"({"now": "yesterday"})", "w.json: at /now: must be an ISO 8601 UTC time text"},
      {R"({"timeScale": 0})", "w.json: at /timeScale: must be a number from 0.001 to 1000"},
      {R"({"timeScale": "10"})", "w.json: at /timeScale: must be a number from 0.001 to 1000"},
      {R"({"now": "2025-02-30T10:00:00Z"})", "w.json: at /now: must be an ISO 8601 UTC time text"},
      {R"({"timeZone": "Mars/Olympus"})", "w.json: at /timeZone: unknown time zone \"Mars/Olympus\""},
      {R"({"accessibility": {"trusted": "yes"}})", "w.json: at /accessibility/trusted: must be true or false"},
      {R"({"applications": [{"pid": 1, "element": {"AXRole": {"$error": "gone"}}}]})",
       "w.json: at /applications/0/element/AXRole/$error: unknown error name"},
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [null]}}]})",
       "w.json: at /applications/0/element/AXChildren/0: an array member cannot be null"},
      {"[]", "w.json: at /: the document must be an object"},
      // Numbers past a double, anywhere.
      {R"({"x": 1e400})", "w.json: line 1, column 11: number overflow parsing '1e400'"},
      {R"({"applications": [{"pid": 1, "element": {"AXValue": -1e400}}]})",
       "w.json: line 1, column 58: number overflow parsing '-1e400'"},
      // Instants the clock cannot hold.
      {R"({"now": "2300-01-01T00:00:00Z"})", "w.json: at /now: must be an ISO 8601 UTC time text"},
      {R"({"now": "0000-01-01T00:00:00Z"})", "w.json: at /now: must be an ISO 8601 UTC time text"},
      {R"({"now": "9999-12-31T23:59:60.999999999Z"})", "w.json: at /now: must be an ISO 8601 UTC time text"},
      // Process ids are 32-bit signed.
      {R"({"applications": [{"pid": 4294967708}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": -2147483649}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": 412.5}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"element": {}}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      // An object that turns out to be a value in an element's place.
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [], "$url": "https://x"}}]})",
       "w.json: at /applications/0/element: must be an element object"},
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [{"AXRole": "a", "$error": "noValue"}]}}]})",
       "w.json: at /applications/0/element/AXChildren/0: $error stands only as an attribute's value"},
      {R"({"applications": [{"pid": 1, "element": {"v": {"text": 5, "$kind": "attributedString"}}}]})",
       "w.json: at /applications/0/element/v/text: must be a text"},
      {R"({"applications": [{"pid": 1, "element": {"v": {"$url": 5}, "k": {"$kind": "other"}}}]})",
       "w.json: at /applications/0/element/v/$url: must be a text"},
      // A "$id" given after the children: the element itself still comes first.
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [{"$id": "x"}], "$id": "x"}}]})",
       "w.json: at /applications/0/element/AXChildren/0/$id: duplicate $id \"x\""},
      // Faults in the element trees come after those of the sections, whatever their order.
      {R"({"applications": [{"pid": 1, "element": {"v": {"$ref": "nowhere"}}}], "timeZone": "Mars/Olympus"})",
       "w.json: at /timeZone: unknown time zone"},
      // A member named twice: the last value counts.
      {R"({"applications": [{"pid": 1, "element": {"AXRole": "a", "AXRole": {"$ref": "nowhere"}}}]})",
       "w.json: at /applications/0/element/AXRole/$ref: no element has $id \"nowhere\""},
      {R"({"applications": [], "applications": {}})", "w.json: at /applications: must be an array"},
      // The window list and the default browser.
      {R"({"windowList": {}})", "w.json: at /windowList: must be an array"},
      {R"({"windowList": [{}, 5]})", "w.json: at /windowList/1: a window must be an object"},
      {R"({"defaultBrowser": true})", "w.json: at /defaultBrowser: must be the absolute path of an application bundle"},
      {R"({"defaultBrowser": "Safari.app"})", "w.json: at /defaultBrowser: must be the absolute path"},
  };
  for (const Case& c : cases) {
    try {
      World::parse(c.json, "w.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const WorldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.expected)) << c.json;
    }
  }
}

TEST(WorldTest, WindowListKeepsEveryMemberWithItsKind) {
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

TEST(WorldTest, ObjectsThatAreValuesDeclareNoElements) {
  // Whether an object is an element shows only at its last member; the nodes made inside one
  // that turns out to be a value must not count in the names of the elements after it.
  auto world = World::parse(R"({"applications": [{"pid": 1, "element": {
      "a": {"AXChildren": [{"AXRole": "inner"}, {"$id": "gone"}], "$kind": "attributedString", "text": "t"},
      "b": {"AXRole": "after"},
      "c": [{"AXChildren": [{}]}, {"$ref": "late"}],
      "d": {"$id": "late"}}}]})",
                            "w");
  ElementRef root = world->applications[0].element;
  EXPECT_TRUE(attr(root, "a").value->isAttributedString());
  EXPECT_EQ((*attr(root, "b").value->element())->name, "e2");
  const Array& c = *attr(root, "c").value->array();
  EXPECT_EQ((*c[0].element())->name, "e3");
  EXPECT_EQ((*c[1].element())->name, "late");
  EXPECT_EQ(world->findElement("gone"), nullptr);
  EXPECT_EQ(world->elementCount(), 5u);
}

TEST(WorldTest, MemberNamedTwiceKeepsItsFirstPlaceAndLastValue) {
  auto world = World::parse(R"({"applications": [{"pid": 1, "element": {
      "AXChildren": [{"AXRole": "dropped"}], "AXTitle": {"AXRole": "kept"}, "AXChildren": [{"$id": "x"}],
      "$id": "first", "$id": "root"}}]})",
                            "w");
  ElementRef root = world->applications[0].element;
  EXPECT_EQ(root->name, "root");
  ASSERT_EQ(root->attributes.size(), 2u);
  EXPECT_EQ(root->attributes[0].name, "AXChildren");
  EXPECT_EQ((*attr(root, "AXChildren").value->array()->at(0).element())->name, "x");
  // The replaced children never existed: the title's element is the second one.
  EXPECT_EQ((*attr(root, "AXTitle").value->element())->name, "e3");
  EXPECT_EQ(world->elementCount(), 3u);
}

TEST(WorldTest, DeepFilesLoadWithoutRecursion) {
  // Element chains and arrays nested far deeper than a machine stack could follow.
  const int depth = 100'000;
  std::string chain = R"({"applications": [{"pid": 1, "element": )";
  for (int i = 0; i < depth; ++i) chain += R"({"AXChildren": [)";
  for (int i = 0; i < depth; ++i) chain += "]}";
  chain += "}]}";
  auto world = World::parse(chain, "w");
  EXPECT_EQ(world->elementCount(), static_cast<std::size_t>(depth));
  ElementRef deepest = world->findElement("e" + std::to_string(depth));
  ASSERT_TRUE(deepest);
  EXPECT_EQ((*attr(deepest, "AXParent").value->element())->name, "e" + std::to_string(depth - 1));
  world.reset();

  std::string arrays = R"({"applications": [{"pid": 1, "element": {"AXValue": )";
  arrays += std::string(depth, '[') + std::string(depth, ']') + "}}]}";
  world = World::parse(arrays, "w");
  const Value* v = &*attr(world->applications[0].element, "AXValue").value;
  for (int i = 1; i < depth; ++i) v = &v->array()->at(0);
  EXPECT_TRUE(v->array()->empty());
  // A copy shares the arrays; releasing both takes them apart without recursion.
  Value copy = *attr(world->applications[0].element, "AXValue").value;
  world.reset();
  EXPECT_EQ(copy.array()->size(), 1u);
}

TEST(WorldTest, NestingPastTheLimitIsMalformed) {
  const std::size_t levels = World::kMaxNesting + 1;
  std::string text = "{\"x\":\n" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  try {
    World::parse(text, "w.json");
    ADD_FAILURE() << "accepted";
  } catch (const WorldError& e) {
    EXPECT_EQ(std::string(e.what()), "w.json: line 2, column " + std::to_string(levels - 1) +
                                         ": nested deeper than 250000 levels of objects and arrays");
  }
  // Exactly at the limit loads.
  text = "{\"x\":" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}";
  EXPECT_NO_THROW(World::parse(text, "w.json"));
}

TEST(WorldTest, ClockRangeEdges) {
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
TEST(WorldTest, NumbersKeepToTheirRanges) {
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

TEST(WorldTest, IllFormedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x91\x8D", "caf\xC3\xA9 \xF0\x9F\x91\x8D"},
      {"a\xFFz", "a\uFFFDz"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},           // overlong slash
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82", "\uFFFD"},                  // truncated sequence: one maximal subpart
  };
  for (const Case& c : cases) EXPECT_EQ(mendUtf8(c.in), c.out);

  auto world = World::parse("{\"applications\": [{\"pid\": 1, \"localizedName\": \"Wh\xFF" "ts\"}]}", "w");
  EXPECT_EQ(world->applications[0].info.localizedName, "Wh\uFFFDts");
}

std::string writeTemp(const std::string& contents) {
  char path[] = "/tmp/simdesk-world-XXXXXX";
  int fd = mkstemp(path);
  std::FILE* f = fdopen(fd, "w");
  std::fputs(contents.c_str(), f);
  std::fclose(f);
  return path;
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

TEST(DesktopDeathTest, MalformedWorldFileEndsTheProcessWith70) {
  std::string path = writeTemp("{\"applications\": [}");
  EXPECT_EXIT(
      {
        setenv("SIMDESK_WORLD", path.c_str(), 1);
        installWorld(nullptr);
        currentWorld();
      },
      ::testing::ExitedWithCode(70), "simulated desktop: " + path + ": line 1, column 19: syntax error");
  std::remove(path.c_str());
}

TEST(DesktopTest, WithoutAWorldTheDesktopIsEmptyAndTrusted) {
  unsetenv("SIMDESK_WORLD");
  auto previous = installWorld(nullptr);
  EXPECT_TRUE(currentWorld().trusted);
  EXPECT_TRUE(workspace::runningApplications().empty());
  // The process zone, which CTest sets with TZ.
  EXPECT_EQ(clock::timeZone(), "UTC");
  auto before = std::chrono::system_clock::now();
  EXPECT_GE(clock::now(), before);
  installWorld(std::move(previous));
}

TEST(ClockTest, TimeScaleShortensWaits) {
  auto previous = installWorld(World::parse(R"({"timeScale": 1000})", "w"));
  EXPECT_EQ(clock::timeScale(), 1000);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(clock::sleepFor(std::chrono::seconds(2)));
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(2));
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  installWorld(World::parse("{}", "w"));
  EXPECT_EQ(clock::timeScale(), 1);
  installWorld(std::move(previous));
}

TEST(ClockTest, UptimeRunsAtTheTimeScale) {
  auto previous = installWorld(World::parse(R"({"timeScale": 1000})", "w"));
  const auto started = clock::uptime();
  EXPECT_TRUE(clock::sleepFor(std::chrono::seconds(2)));
  const auto fast = clock::uptime();
  EXPECT_GE(fast - started, std::chrono::seconds(2));
  // A slower scale later does not take back what went before.
  installWorld(World::parse("{}", "w"));
  EXPECT_GE(clock::uptime(), fast);
  installWorld(std::move(previous));
}

}  // namespace
}  // namespace platform
