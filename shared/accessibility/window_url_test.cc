#include "shared/accessibility/window_url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/testing.h"

namespace accessibility {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;

constexpr std::array<std::string_view, 2> kHints = {"chat.test", "app.chat.test"};

// A window whose only content is `node` placed `depth` levels below it.
std::string windowWith(const std::string& node, int depth, const std::string& windowAttributes = "") {
  std::string window = R"({"$id": "win", "AXRole": "AXWindow")" + windowAttributes;
  if (depth >= 1) window += R"(, "AXChildren": [)" + platform::testing::nested(depth - 1, node) + "]";
  window += "}";
  return platform::testing::Desktop{.applications = {{.windows = {window}}}}.json();
}

std::string lookup(const std::string& worldJson) {
  ScopedWorld world(worldJson);
  return getWindowURL(world.element("win"), kHints);
}

TEST(WindowUrlTest, Cases) {
  struct Case {
    const char* name;
    std::string world;
    std::string expected;
  };
  const Case cases[] = {
      {"window's own address wins",
       windowWith(R"({"AXRole": "AXTextField", "AXValue": "https://other.test"})", 1,
                  R"(, "AXURL": {"$url": "https://chat.test/c/1"})"),
       "https://chat.test/c/1"},
      {"empty window address is returned as is", windowWith("{}", 1, R"(, "AXURL": "")"), ""},
      {"address bar by role description, bare host",
       windowWith(
           R"({"AXRole": "AXTextField", "AXRoleDescription": "Address and search bar", "AXValue": "chat.test/c/2"})",
           3),
       "chat.test/c/2"},
      {"address-bar title but no full stop, scheme or hint: search goes on below",
       windowWith(R"({"AXRole": "AXTextField", "AXTitle": "URL", "AXValue": "localhost",
                     "AXChildren": [{"AXRole": "AXTextField", "AXValue": "http://inner"}]})",
                  1),
       "http://inner"},
      {"plain text field with a scheme", windowWith(R"({"AXRole": "AXTextField", "AXValue": "https://x"})", 14),
       "https://x"},
      {"plain text field with a host hint",
       windowWith(R"({"AXRole": "AXTextField", "AXValue": "see app.chat.test"})", 2), "see app.chat.test"},
      {"plain text field with a full stop only is no address",
       windowWith(R"({"AXRole": "AXTextField", "AXValue": "hello.world"})", 2), "Unknown"},
      {"combo box by role description",
       windowWith(R"({"AXRole": "AXComboBox", "AXRoleDescription": "address", "AXValue": "a.b"})", 2), "a.b"},
      {"combo box by title alone does not count",
       windowWith(R"({"AXRole": "AXComboBox", "AXTitle": "url", "AXValue": "https://a.b"})", 2), "Unknown"},
      {"address bar at depth 14 is found",
       windowWith(R"({"AXRole": "AXTextField", "AXTitle": "Location", "AXValue": "x.y"})", 14), "x.y"},
      {"address bar at depth 15 is not",
       windowWith(R"({"AXRole": "AXTextField", "AXTitle": "Location", "AXValue": "x.y"})", 15), "Unknown"},
      {"role test is exact", windowWith(R"({"AXRole": "axtextfield", "AXValue": "https://x"})", 1), "Unknown"},
      {"value is returned untrimmed", windowWith(R"({"AXRole": "AXTextField", "AXValue": " https://x "})", 1),
       "Unknown"},
      {"nothing at all", windowWith("{}", 1), "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(lookup(c.world), c.expected) << c.name;
}

TEST(WindowUrlTest, FirstMatchInDocumentOrderWins) {
  std::string world = R"({"applications": [{"pid": 1, "element": {"AXWindows": [{"$id": "win", "AXChildren": [
      {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXTextField", "AXValue": "https://deep-first"}]},
      {"AXRole": "AXTextField", "AXValue": "https://shallow-second"}]}]}}]})";
  EXPECT_EQ(lookup(world), "https://deep-first");
}

TEST(WindowUrlTest, TheSearchStopsAtTheDepthLimitAndVisitsEachElementOnce) {
  struct Case {
    const char* name;
    std::string world;
    std::string expected;
    std::size_t journalLines;
    const char* neverRead;  // an element whose "$id" no journal line names, or empty
  };
  const Case cases[] = {
      // Depth 14 (the deep node's parent) is read; the node at depth 15 never is. Per element:
      // role, role description, title, children; a text field adds its value.
      {"nothing at depth fifteen is read",
       windowWith(R"({"$id": "deep", "AXRole": "AXTextField", "AXValue": "https://x"})", 15), "Unknown", 1u + 15 * 4,
       "\"deep\""},
      // A group that lists itself twice among its children: without the visited set the search
      // would branch twice per level down to the depth limit, 2^15 visits. win: URL, then role,
      // role description, title, children; loop: the same four; the field after it: role, role
      // description, title and the value that ends the search.
      {"an element listed twice or in a cycle is searched once",
       R"({"applications": [{"pid": 1, "element": {"AXWindows": [{"$id": "win", "AXChildren": [
           {"$id": "loop", "AXRole": "AXGroup", "AXChildren": [{"$ref": "loop"}, {"$ref": "loop"}, {"$ref": "win"}]},
           {"AXRole": "AXTextField", "AXValue": "https://after.test"}]}]}}]})",
       "https://after.test", 1u + 4 + 4 + 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorld world(c.world);
    JournalCapture journal;
    EXPECT_EQ(getWindowURL(world.element("win"), kHints), c.expected);
    const auto lines = journal.lines();
    EXPECT_EQ(lines.size(), c.journalLines);
    if (*c.neverRead) {
      for (const std::string& line : lines) EXPECT_EQ(line.find(c.neverRead), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace accessibility
