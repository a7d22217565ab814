#include "readers/chat-desktop/discord/message_pipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/testing.h"

namespace discord {
namespace {

using platform::testing::JournalCapture;
using platform::testing::nested;
using platform::testing::ScopedWorld;
using platform::testing::worldWithElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The programs' depth limit.
constexpr DiscordWalkRules kRules{.maxDepth = 100};

TEST(DiscordTimestampTest, IsTimestamp) {
  const std::pair<const char*, bool> cases[] = {
      {"12/25/2024 3:45 PM", true},
      {"Today at 3:45 PM", true},
      {"Monday, January 6, 2025 at 9:00 AM", true},
      {"12/25/2024 15:45", false},  // no AM or PM
      {"today at 3:45 pm", false},  // case-sensitive
      {"3:45 PM", false},           // neither "/" nor " at "
      {"12/25 PM", false},          // a slash needs a colon too
      {"Today at 15:45", false},
      {"", false},
  };
  for (auto [input, expected] : cases) EXPECT_EQ(isTimestamp(input), expected) << input;
}

TEST(DiscordTimestampTest, ParseTimestamp) {
  struct Case {
    const char* input;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"Today at 3:45 PM", "Today", "3:45 PM"},
      {"January 5, 2025 at 3:45 PM", "January 5, 2025", "3:45 PM"},  // " at " before ", "
      {"Monday, 3:45 PM", "Monday", "3:45 PM"},
      {"a, b, c", "a", "b"},  // later pieces dropped
      {"x at y at z", "x", "y"},
      {" Today \t at 3:45 PM\n", "Today", "3:45 PM\n"},  // blanks trimmed, line breaks kept
      {" 3:45 PM ", "", " 3:45 PM "},                    // no separator: the whole text unchanged
      {"12/25/2024 3:45 PM", "", "12/25/2024 3:45 PM"},
  };
  for (const Case& c : cases) {
    auto [date, time] = parseTimestamp(c.input);
    EXPECT_EQ(date, c.date) << c.input;
    EXPECT_EQ(time, c.time) << c.input;
  }
}

TEST(DiscordParseMessageTest, TitleAndTextForms) {
  struct Case {
    const char* name;
    std::string element;  // the message element, "$id": "m"
    std::optional<DiscordMessage> expected;
  };
  auto texts = [](const std::string& title, std::initializer_list<const char*> values) {
    std::string children;
    for (const char* v : values) children += std::string(children.empty() ? "" : ", ") + R"({"AXValue": )" + v + "}";
    return R"({"$id": "m", "AXRoleDescription": "message", )" + title + R"("AXChildren": [)" + children + "]}";
  };
  const Case cases[] = {
      {"title form", texts(R"("AXTitle": "Alice , Hello there , Today at 3:45 PM", )", {R"("ignored")"}),
       DiscordMessage{"Alice", "Hello there", "3:45 PM", "Today"}},
      {"middle pieces joined back", texts(R"("AXTitle": "Alice , one , two , Yesterday at 9:00 AM", )", {}),
       DiscordMessage{"Alice", "one , two", "9:00 AM", "Yesterday"}},
      {"title pieces untrimmed, time not tested", texts(R"("AXTitle": " Alice ,  Hi  , soon", )", {}),
       DiscordMessage{" Alice", " Hi ", "soon", ""}},
      {"slash time without separator", texts(R"("AXTitle": "Alice , Hello , 12/25/2024 3:45 PM", )", {}),
       DiscordMessage{"Alice", "Hello", "12/25/2024 3:45 PM", ""}},
      // Two pieces: the text form, which also collects the element's own title.
      {"two-piece title", texts(R"("AXTitle": "Alice , Hello", )", {R"("Hi")", R"("there")"}),
       DiscordMessage{"Alice , Hello", "Hi there", "", ""}},
      {"text form", texts("", {R"("Alice")", R"("Today at 3:45 PM")", R"("Hello")", R"("world")", R"x("(edited)")x"}),
       DiscordMessage{"Alice", "Hello world", "3:45 PM", "Today"}},
      {"noise dropped", texts(R"("AXTitle": "", )", {R"("Alice")", R"("APP")", R"("Hi")", R"("React")"}),
       DiscordMessage{"Alice", "Hi", "", ""}},
      {"first time text wins, long date dropped",
       texts("", {R"("Alice")", R"("Today at 3:45 PM")", R"("Monday, January 6, 2025 at 3:45 PM")", R"("Hi")"}),
       DiscordMessage{"Alice", "Hi", "3:45 PM", "Today"}},
      {"a later time text stays in the message",
       texts("", {R"("Alice")", R"("Hi")", R"("Today at 3:45 PM")", R"("Yesterday at 1:00 PM")"}),
       DiscordMessage{"Alice", "Hi Yesterday at 1:00 PM", "3:45 PM", "Today"}},
      // The time text is compared as found: once trimmed, a padded one no longer equals it.
      {"padded time text", texts("", {R"("Alice")", R"(" Today at 3:45 PM ")", R"("Hi")"}),
       DiscordMessage{"Alice", "Today at 3:45 PM Hi", "3:45 PM", "Today"}},
      {"line feeds and blanks", texts("", {R"(" Alice ")", R"("\n")", R"(" \n ")", R"("  ")", R"("Hi")"}),
       DiscordMessage{"Alice", "Hi", "", ""}},
      {"value before title, then children",
       R"({"$id": "m", "AXRoleDescription": "message", "AXValue": "V", "AXTitle": "T",
           "AXChildren": [{"AXValue": "c1", "AXTitle": "c2", "AXChildren": [{"AXTitle": "c3"}]}, {"AXValue": 7}]})",
       DiscordMessage{"V", "T c1 c2 c3", "", ""}},
      {"one part", texts("", {R"("Alice")"}), std::nullopt},
      {"one part and noise", texts("", {R"("Alice")", R"("Reply")", R"("More")"}), std::nullopt},
      {"nothing readable", R"({"$id": "m", "AXRoleDescription": "message"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorld world(worldWithElement(c.element));
    EXPECT_EQ(parseDiscordMessage(world.element("m"), kRules), c.expected);
  }
}

TEST(DiscordParseMessageTest, ReadsEachAttributeOnce) {
  ScopedWorld world(worldWithElement(R"({"$id": "m", "AXTitle": "Alice , Hi", "AXValue": "x",
      "AXChildren": [{"AXValue": "Alice", "AXChildren": [{"AXTitle": "Today at 3:45 PM"}]}, {"AXValue": "Hi"}]})"));
  JournalCapture journal;
  ASSERT_TRUE(parseDiscordMessage(world.element("m"), kRules));
  std::map<std::string, int> reads;
  for (const std::string& line : journal.lines()) ++reads[line];
  for (const auto& [line, count] : reads) EXPECT_EQ(count, 1) << line;
}

TEST(DiscordFindMessagesTest, RoleDescriptionAndNesting) {
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXChildren": [
      {"AXRoleDescription": "Message", "AXTitle": "Ann , one , Today at 1:00 PM"},
      {"AXRoleDescription": "message group", "AXTitle": "Nope , two , Today at 1:00 PM"},
      {"AXRoleDescription": {"$error": "cannotComplete"}, "AXTitle": "Nope , three , Today at 1:00 PM"},
      {"AXRoleDescription": "MESSAGE", "AXChildren": [
         {"AXValue": "Bob"}, {"AXValue": "outer"},
         {"AXRoleDescription": "message", "AXChildren": [{"AXValue": "Cy"}, {"AXValue": "inner"}]}]},
      {"AXRoleDescription": "message", "AXChildren": [{"AXValue": "lonely"}]}]})"));
  EXPECT_THAT(findDiscordMessages(world.element("w"), kRules),
              ElementsAre(DiscordMessage{"Ann", "one", "1:00 PM", "Today"},
                          DiscordMessage{"Bob", "outer Cy inner", "", ""}, DiscordMessage{"Cy", "inner", "", ""}));
}

TEST(DiscordFindMessagesTest, DepthLimit) {
  const std::string message = R"({"AXRoleDescription": "message", "AXTitle": "Ann , deep , Today at 1:00 PM"})";
  {
    // The window is depth 0: a message at depth 99 is read, one at depth 100 is not.
    ScopedWorld world(worldWithElement(nested(99, message, "c0")));
    EXPECT_THAT(findDiscordMessages(world.element("c0"), kRules),
                ElementsAre(DiscordMessage{"Ann", "deep", "1:00 PM", "Today"}));
  }
  {
    ScopedWorld world(worldWithElement(nested(100, message, "c0")));
    JournalCapture journal;
    EXPECT_THAT(findDiscordMessages(world.element("c0"), kRules), IsEmpty());
    for (const std::string& line : journal.lines()) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("AXTitle")));
  }
}

TEST(DiscordFindMessagesTest, DepthLimitIsSetByTheProgram) {
  constexpr DiscordWalkRules limit{.maxDepth = 3};
  // The texts' depth counts from the message element: "far" sits 3 levels below it.
  ScopedWorld world(worldWithElement(R"({"$id": "w", "AXChildren": [{"AXRoleDescription": "message", "AXChildren": [
      {"AXValue": "Ann"}, {"AXChildren": [{"AXValue": "near", "AXChildren": [{"AXValue": "far"}]}]}]},
      {"AXChildren": [{"AXChildren": [{"AXRoleDescription": "message", "AXTitle": "Bo , too deep , x"}]}]}]})"));
  EXPECT_THAT(findDiscordMessages(world.element("w"), limit), ElementsAre(DiscordMessage{"Ann", "near", "", ""}));
  // From the window, "near" is already at the limit.
  EXPECT_THAT(collectAllText(world.element("w"), limit), ElementsAre("Ann"));
}

TEST(DiscordNormalizeTest, CarriesDateAndSenderForward) {
  auto make = [](const char* sender, const char* date) { return DiscordMessage{sender, "m", "t", date}; };
  auto normalized = normalizeMessages({make("Unknown", ""), make("Alice", "Today"), make("Unknown", ""),
                                       make("Bob", ""), make("Unknown", "Yesterday"), make("", "")});
  std::vector<std::pair<std::string, std::string>> got;
  for (const DiscordMessage& m : normalized) {
    EXPECT_EQ(m.message, "m");
    EXPECT_EQ(m.time, "t");
    got.emplace_back(m.sender, m.date);
  }
  // A leading "Unknown" and a leading empty date stay; an empty sender is not "Unknown".
  EXPECT_THAT(got, ElementsAre(std::pair{"Unknown", ""}, std::pair{"Alice", "Today"}, std::pair{"Alice", "Today"},
                               std::pair{"Bob", "Today"}, std::pair{"Bob", "Yesterday"}, std::pair{"", "Yesterday"}));
  EXPECT_THAT(normalizeMessages({}), IsEmpty());
}

}  // namespace
}  // namespace discord
