#include "probes/page-tree-dump/page_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace probes::page_tree_dump {
namespace {

using platform::testing::attributesRead;
using platform::testing::JournalCapture;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::optional<std::string> searchWindow(const std::string& children) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [)" + children + "]}"));
  return findPageURL(world.element("w"));
}

TEST(PageAddressTest, FirstElementInPreOrderThatYieldsAnAddress) {
  struct Case {
    const char* name;
    std::string children;
    std::optional<std::string> expected;
  };
  const std::string webArea =
      R"({"AXRole": "AXWebArea", "AXURL": {"$url": "https://page.example.test/a"}, "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "https://inside.example.test/"}]})";
  const Case cases[] = {
      {"the web area's address", webArea, "https://page.example.test/a"},
      {"an address bar before the web area decides",
       R"({"AXRole": "AXToolbar", "AXChildren": [{"AXRole": "AXTextField", "AXDescription": "Address and search bar",
           "AXValue": "news.example.test/today"}]}, )" +
           webArea,
       "https://news.example.test/today"},
      {"an address bar's value with a scheme is kept",
       R"({"AXRole": "AXComboBox", "AXIdentifier": "URL_FIELD", "AXValue": "http://plain.example.test"})",
       "http://plain.example.test"},
      {"an address bar holding words", R"({"AXRole": "AXTextField", "AXDescription": "Search or enter website name",
           "AXValue": "weather tomorrow"})",
       "https://weather tomorrow"},
      {"identifier names the location",
       R"({"AXRole": "AXTextField", "AXIdentifier": "LocationField", "AXValue": "intranet/home"})",
       "https://intranet/home"},
      {"any text field whose value has a known ending",
       R"({"AXRole": "AXTextField", "AXDescription": "Note", "AXValue": "see my.tool.io/x"})",
       "https://see my.tool.io/x"},
      {"a value starting with www.", R"({"AXRole": "AXTextField", "AXValue": "www.example"})", "https://www.example"},
      {"capitals do not look like an address",
       R"({"AXRole": "AXTextField", "AXValue": "HTTP://EXAMPLE.COM"}, )" + webArea, "https://page.example.test/a"},
      {"an empty value in an address bar never counts; its children are searched",
       R"({"AXRole": "AXTextField", "AXDescription": "Address", "AXValue": "", "AXChildren": [
           {"AXRole": "AXStaticText", "AXTitle": "https://child.example.test/"}]})",
       "https://child.example.test/"},
      {"a web area without an address: the page is searched",
       R"({"AXRole": "AXWebArea", "AXURL": {"$error": "cannotComplete"}, "AXChildren": [
           {"AXRole": "AXStaticText", "AXValue": "Visit https://no.example.test/"},
           {"AXRole": "AXStaticText", "AXValue": "https://found.example.test/x"}]})",
       "https://found.example.test/x"},
      {"a static text's value wins over its title, even empty",
       R"({"AXRole": "AXStaticText", "AXValue": "", "AXTitle": "https://title.example.test/"})", std::nullopt},
      {"a text field's role is exact", R"({"AXRole": "axtextfield", "AXValue": "example.com"})", std::nullopt},
      {"nothing", R"({"AXRole": "AXStaticText", "AXValue": "Just words"})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(searchWindow(c.children), c.expected) << c.name;
}

TEST(PageAddressTest, ReadsThreeAttributesFirstAndNothingAfterTheFind) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [
      {"$id": "first", "AXRole": "AXGroup", "AXChildren": [
        {"$id": "web", "AXRole": "AXWebArea", "AXURL": "https://example.test/"},
        {"$id": "sibling", "AXRole": "AXStaticText", "AXValue": "https://other.example.test/"}]},
      {"$id": "later", "AXRole": "AXStaticText", "AXValue": "https://later.example.test/"}]})"));
  JournalCapture journal;
  EXPECT_EQ(findPageURL(world.element("w")), "https://example.test/");
  const auto lines = journal.lines();
  EXPECT_THAT(attributesRead(lines, "w"), ElementsAre("AXRole", "AXDescription", "AXIdentifier", "AXChildren"));
  EXPECT_THAT(attributesRead(lines, "web"), ElementsAre("AXRole", "AXDescription", "AXIdentifier", "AXURL"));
  EXPECT_THAT(attributesRead(lines, "sibling"), IsEmpty());
  EXPECT_THAT(attributesRead(lines, "later"), IsEmpty());
}

TEST(PageAddressTest, ExaminesElementsDownToDepth49) {
  const std::string web = R"({"$id": "web", "AXRole": "AXWebArea", "AXURL": "https://deep.example.test/"})";
  ScopedWorld at49(worldWithElement(nested(49, web, "top")));
  EXPECT_EQ(findPageURL(at49.element("top")), "https://deep.example.test/");
  ScopedWorld at50(worldWithElement(nested(50, web, "top")));
  JournalCapture journal;
  EXPECT_EQ(findPageURL(at50.element("top")), std::nullopt);
  EXPECT_THAT(attributesRead(journal.lines(), "web"), IsEmpty());
}

TEST(PageAddressTest, ACycleEndsTheWalk) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXRole": "AXWindow", "AXChildren": [
      {"$id": "g", "AXRole": "AXGroup", "AXChildren": [{"$ref": "w"}, {"$ref": "g"}]}, {"$ref": "g"}]})"));
  JournalCapture journal;
  EXPECT_EQ(findPageURL(world.element("w")), std::nullopt);
  EXPECT_EQ(attributesRead(journal.lines(), "g").size(), 4u);
}

}  // namespace
}  // namespace probes::page_tree_dump
