#include "platform/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

const Attribute& attr(ElementRef e, std::string_view name) {
  const Attribute* a = e->find(name);
  if (!a) throw std::runtime_error("missing attribute " + std::string(name));
  return *a;
}

// The message of the fault that loading `json` reports ("accepted" when it loads).
std::string faultOf(const char* json) {
  try {
    World::parse(json, "w.json");
    return "accepted";
  } catch (const WorldError& e) {
    return e.what();
  }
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
      {R"({"applications": [{"pid": 1, "localizedName": 5}]})",
       "w.json: at /applications/0/localizedName: must be a text"},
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
      // A member named twice: the last value counts.
      {R"({"applications": [{"pid": 1, "element": {"AXRole": "a", "AXRole": {"$ref": "nowhere"}}}]})",
       "w.json: at /applications/0/element/AXRole/$ref: no element has $id \"nowhere\""},
      {R"({"applications": [], "applications": {}})", "w.json: at /applications: must be an array"},
      // The window list and the default browser.
      {R"({"windowList": {}})", "w.json: at /windowList: must be an array"},
      {R"({"windowList": [{}, 5]})", "w.json: at /windowList/1: a window must be an object"},
      {R"({"defaultBrowser": true})", "w.json: at /defaultBrowser: must be the absolute path of an application bundle"},
      {R"({"defaultBrowser": "Safari.app"})", "w.json: at /defaultBrowser: must be the absolute path"},
      {R"({"temporaryFolder": ""})", "w.json: at /temporaryFolder: must name a folder"},
      {R"({"temporaryFolder": ["."]})", "w.json: at /temporaryFolder: must be a text"},
  };
  for (const Case& c : cases) EXPECT_THAT(faultOf(c.json), HasSubstr(c.expected)) << c.json;
}

// Of several faults, the one whose place comes first in the file is reported, whichever member
// holds it and however late it shows (a "$ref" to no element is known only at the end). A
// member that is missing stands at the object that lacks it. Text that is not JSON is reported
// as such, wherever it breaks.
TEST(WorldTest, FirstFaultInTheFileIsReported) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"timeScale": 0, "now": "yesterday"})", "w.json: at /timeScale: "},
      {R"({"now": "yesterday", "timeScale": 0})", "w.json: at /now: "},
      {R"({"applications": [{"pid": 1, "element": {"v": {"$ref": "nowhere"}}}], "timeZone": "Mars/Olympus"})",
       "w.json: at /applications/0/element/v/$ref: no element has $id \"nowhere\""},
      {R"({"timeZone": "Mars/Olympus", "applications": [{"pid": "1"}]})", "w.json: at /timeZone: unknown time zone"},
      {R"({"applications": [{"pid": "1"}], "applications": {}})", "w.json: at /applications: must be an array"},
      {R"({"applications": [{"localizedName": 5, "pid": "1"}]})",
       "w.json: at /applications/0/localizedName: must be a text"},
      {R"({"applications": [{"localizedName": 5}]})", "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": "1", "element": {"$id": 5}}]})",
       "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": "1"}, {"pid": 2, "element": []}]})",
       "w.json: at /applications/0/pid: must be an integer process id"},
      {R"({"applications": [{"pid": 1, "element": {"a": {"$ref": "nowhere"}, "b": [null]}}]})",
       "w.json: at /applications/0/element/a/$ref: no element has $id \"nowhere\""},
      // The later of two holders of a "$id" is the duplicate, also when it holds the earlier.
      {R"({"applications": [{"pid": 1, "element": {"AXChildren": [{"$id": "x"}], "$id": "x"}}]})",
       "w.json: at /applications/0/element/$id: duplicate $id \"x\""},
      // Faults inside an object that turns out to be a value are no faults of the file.
      {R"({"applications": [{"pid": 1, "element": {"v": {"AXChildren": [null], "$kind": "range"}, "w": [null]}}]})",
       "w.json: at /applications/0/element/w/0: an array member cannot be null"},
      // Within a section too.
      {R"({"audio": {"devices": [{"id": "3"}], "processes": [{"object": 1}]}})",
       "w.json: at /audio/devices/0/id: must be an integer in range"},
      {R"({"authorization": {"microphone": {"answer": "yes", "status": "no"}}})",
       "w.json: at /authorization/microphone/answer: must be notDetermined"},
      {R"({"audio": {"processes": [{"pid": "1", "name": 2}]}})",
       "w.json: at /audio/processes/0: needs \"object\", the process object's id"},
      {R"({"speech": {"script": [{"text": 1, "after": -1}], "locales": 5}})",
       "w.json: at /speech/script/0/text: must be a text"},
      {"{\"now\": \"yesterday\", \"x\": }", "w.json: line 1, column 27: syntax error"},
  };
  for (const Case& c : cases) EXPECT_THAT(faultOf(c.json), HasSubstr(c.expected)) << c.json;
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

TEST(WorldTest, IllFormedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x91\x8D", "caf\xC3\xA9 \xF0\x9F\x91\x8D"},
      {"a\xFFz", "a\uFFFDz"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong slash
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82", "\uFFFD"},                  // truncated sequence: one maximal subpart
  };
  for (const Case& c : cases) EXPECT_EQ(mendUtf8(c.in), c.out);

  auto world = World::parse(
      "{\"applications\": [{\"pid\": 1, \"localizedName\": \"Wh\xFF"
      "ts\"}]}",
      "w");
  EXPECT_EQ(world->applications[0].info.localizedName, "Wh\uFFFDts");
}

}  // namespace
}  // namespace platform
