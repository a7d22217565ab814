#include "shared/accessibility/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "shared/text/regex.h"

namespace accessibility {
namespace {

std::string printed(const json::Value& v, json::Slash slash) {
  return platform::testing::stdoutOf([&] { printJSON(v, slash); });
}

TEST(OutputTest, ErrorOutputPrintsFourLines) {
  EXPECT_EQ(printed(ErrorOutput{"NoWindow", "No WhatsApp window found."}.toJson(), json::Slash::escaped),
            "{\n  \"error\" : \"NoWindow\",\n  \"message\" : \"No WhatsApp window found.\"\n}\n");
}

TEST(OutputTest, FormsDifferOnlyInTheSlash) {
  json::Value v = json::Value::object({{"url", "https://x.test/a"}, {"list", json::Value::array()}, {"flag", false}});
  EXPECT_EQ(printed(v, json::Slash::plain),
            "{\n  \"flag\" : false,\n  \"list\" : [],\n  \"url\" : \"https://x.test/a\"\n}\n");
  EXPECT_EQ(printed(v, json::Slash::escaped),
            "{\n  \"flag\" : false,\n  \"list\" : [],\n  \"url\" : \"https:\\/\\/x.test\\/a\"\n}\n");
}

TEST(OutputTest, UnencodableRecordPrintsNothing) {
  EXPECT_EQ(printed(json::Value::object({{"v", std::numeric_limits<double>::quiet_NaN()}}), json::Slash::escaped), "");
}

TEST(OutputTest, CleanText) {
  struct Case {
    std::optional<std::string> in;
    std::string out;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"\u200e \u200f\n\t\u2028", ""},
      {"  Anna\u200f \u200eMaria \n", "Anna Maria"},
      {"\u00a0keeps inner  blanks\u00a0", "keeps inner  blanks"},
      {"\u200bzero width stays", "\u200bzero width stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanText(c.in), c.out) << c.out;
}

TEST(OutputTest, TimestampFromThePlatformClock) {
  platform::testing::ScopedWorld world(R"({"now": "2025-01-31T12:34:56.789Z"})");
  EXPECT_EQ(getCurrentTimestamp(), "2025-01-31T12:34:56.789Z");
}

TEST(OutputTest, TimestampShapeOnTheRealClock) {
  platform::testing::ScopedWorld world("{}");
  const text::Regex* shape = text::Regex::get(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");
  ASSERT_TRUE(shape);
  EXPECT_TRUE(shape->matchesAnywhere(getCurrentTimestamp()));
}

}  // namespace
}  // namespace accessibility
