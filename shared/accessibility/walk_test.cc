#include "shared/accessibility/walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing.h"

namespace accessibility {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// root ─ a ─ a1
//      │   └ shared
//      ├ b ─ shared (again) ─ deep
//      │   └ root (a cycle)
//      └ a (listed twice)
constexpr const char* kTree = R"({"applications": [{"pid": 1, "element": {"$id": "root", "AXChildren": [
  {"$id": "a", "AXChildren": [{"$id": "a1"}, {"$id": "shared", "AXChildren": [{"$id": "deep"}]}]},
  {"$id": "b", "AXChildren": [{"$ref": "shared"}, {"$ref": "root"}]},
  {"$ref": "a"}]}}]})";

struct Case {
  const char* name;
  int depthLimit;
  const char* skipAt;                // the visit answers skip here
  const char* stopAt;                // ... and stop here
  std::vector<std::string> visited;  // "id@depth<parent", in order
};

TEST(WalkTest, VisitsEachElementOnceAboveTheLimitAndHonoursSkipAndStop) {
  const Case cases[] = {
      {"whole tree, each element once",
       10,
       "",
       "",
       {"root@0<", "a@1<root", "a1@2<a", "shared@2<a", "deep@3<shared", "b@1<root"}},
      {"the limit leaves deeper elements out", 3, "", "", {"root@0<", "a@1<root", "a1@2<a", "shared@2<a", "b@1<root"}},
      {"a limit of one is the root alone", 1, "", "", {"root@0<"}},
      {"a limit of zero visits nothing", 0, "", "", {}},
      {"skip leaves the subtree, not its later copies",
       10,
       "a",
       "",
       {"root@0<", "a@1<root", "b@1<root", "shared@2<b", "deep@3<shared"}},
      {"stop ends the whole walk", 10, "", "shared", {"root@0<", "a@1<root", "a1@2<a", "shared@2<a"}},
  };
  ScopedWorld world(kTree);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    const bool stopped = walk(
        world.element("root"), c.depthLimit,
        [&](AXUIElementRef element, int depth, std::optional<AXUIElementRef> parent) {
          const std::string id = platform::testing::idOf(element);
          seen.push_back(id + "@" + std::to_string(depth) + "<" + (parent ? platform::testing::idOf(*parent) : ""));
          if (id == c.stopAt) return Next::stop;
          return id == c.skipAt ? Next::skip : Next::descend;
        });
    EXPECT_EQ(seen, c.visited);
    EXPECT_EQ(stopped, std::string(c.stopAt) != "");
  }
}

TEST(WalkTest, AnElementFirstReachedTooDeepIsVisitedWhereItIsReachedHigher) {
  // "x" first comes under a chain of two, below the limit, then straight under the root.
  ScopedWorld world(R"({"applications": [{"pid": 1, "element": {"$id": "root", "AXChildren": [
    {"$id": "g", "AXChildren": [{"$id": "x"}]}, {"$ref": "x"}]}}]})");
  std::vector<std::string> seen;
  walk(world.element("root"), 2, [&](AXUIElementRef element, int depth) {
    seen.push_back(platform::testing::idOf(element) + "@" + std::to_string(depth));
    return Next::descend;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"root@0", "g@1", "x@1"}));
}

TEST(WalkTest, ChildrenAVisitHandsOnAreWalkedInsteadOfRead) {
  // The visit reads the children itself and hands them on reversed; "shared" hands on none.
  ScopedWorld world(kTree);
  JournalCapture journal;
  std::vector<std::string> seen;
  const bool stopped = walk(world.element("root"), 10, [&](AXUIElementRef element, int depth) -> Descent {
    const std::string id = platform::testing::idOf(element);
    seen.push_back(id + "@" + std::to_string(depth));
    if (id == "b") return {Next::skip};
    if (id == "shared") return {Next::descend};
    auto children = getChildren(element);
    if (!children) return {Next::descend};
    std::vector<AXUIElementRef> reversed(children->begin(), children->end());
    std::reverse(reversed.begin(), reversed.end());
    return {Next::descend, ElementList(std::move(reversed))};
  });
  EXPECT_FALSE(stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"root@0", "a@1", "shared@2", "a1@2", "b@1"}));
  const auto lines = journal.lines();
  for (const char* id : {"root", "a", "a1"}) EXPECT_THAT(attributesRead(lines, id), ElementsAre("AXChildren")) << id;
  for (const char* id : {"shared", "b", "deep"}) EXPECT_THAT(attributesRead(lines, id), IsEmpty()) << id;
  // Stop keeps its meaning.
  EXPECT_TRUE(walk(world.element("root"), 10, [](AXUIElementRef, int) { return Descent{Next::stop}; }));
}

TEST(WalkTest, FindFirstAnswersTheFirstMatchInWalkOrderWithinTheLimit) {
  ScopedWorld world(kTree);
  const auto isShared = [&](AXUIElementRef element) { return element == world.element("shared"); };
  EXPECT_EQ(findFirst(world.element("root"), 10, isShared), world.element("shared"));
  EXPECT_EQ(findFirst(world.element("root"), 2, isShared), std::nullopt);
  EXPECT_EQ(findFirst(world.element("b"), 3, isShared, 1), world.element("shared"));
}

TEST(WalkTest, FindFirstWithTheCallersVisitedSetSkipsWhatAnEarlierStartSaw) {
  ScopedWorld world(kTree);
  const auto isShared = [&](AXUIElementRef element) { return element == world.element("shared"); };
  Visited visited;
  EXPECT_EQ(findFirst(world.element("a"), 10, visited, isShared), world.element("shared"));
  // "b" reaches "shared" again: already seen, it is not looked at.
  EXPECT_EQ(findFirst(world.element("b"), 10, visited, isShared), std::nullopt);
  Visited fresh;
  EXPECT_EQ(findFirst(world.element("b"), 3, fresh, isShared, 1), world.element("shared"));
}

TEST(WalkTest, FindFirstValueAnswersTheFirstAnswerInWalkOrderWithinTheLimit) {
  ScopedWorld world(kTree);
  // Answers for "a1", "shared" and "deep"; "a1" comes first in walk order.
  const auto leafName = [](AXUIElementRef element) -> std::optional<std::string> {
    const std::string id = platform::testing::idOf(element);
    if (id == "a1" || id == "shared" || id == "deep") return id;
    return std::nullopt;
  };
  EXPECT_EQ(findFirstValue(world.element("root"), 10, leafName), "a1");
  EXPECT_EQ(findFirstValue(world.element("root"), 2, leafName), std::nullopt);
  EXPECT_EQ(findFirstValue(world.element("b"), 3, leafName, 1), "shared");
  EXPECT_EQ(findFirstValue(world.element("b"), 2, leafName, 1), std::nullopt);
}

}  // namespace
}  // namespace accessibility
