#include "platform/journal.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace platform::journal {
namespace {

// Every seam writes its lines through Line: the operation first, then the members in the order
// the seam gives them, texts escaped once, the slash left as it is.
TEST(JournalLineTest, OperationFirstThenMembersInTheirOrder) {
  struct Case {
    Line line;
    const char* text;
  };
  json::Value names = json::Value::array({"AXRole", "AXTitle"});
  json::Value description = json::Value::object({{"uid", "x"}, {"private", true}});
  const Case cases[] = {
      {Line("newUnit"), R"({"op":"newUnit"})"},
      {Line("setUnitProperty").number("property", 2003).number("scope", 1).number("element", 0),
       R"({"op":"setUnitProperty","property":2003,"scope":1,"element":0})"},
      {Line("trusted").flag("prompt", false), R"({"op":"trusted","prompt":false})"},
      {Line("urlForApplicationToOpenURL").text("url", "https://example.com/a?b"),
       R"({"op":"urlForApplicationToOpenURL","url":"https://example.com/a?b"})"},
      {Line("embeddingVector").text("text", "say \"hi\"\\\n\x01"),
       R"({"op":"embeddingVector","text":"say \"hi\"\\\n\u0001"})"},
      {Line("readMultiple").text("element", "e1").value("attributes", names),
       R"({"op":"readMultiple","element":"e1","attributes":["AXRole","AXTitle"]})"},
      {Line("createAggregateDevice").value("description", description),
       R"({"op":"createAggregateDevice","description":{"uid":"x","private":true}})"},
      {Line("procName").number("pid", -1), R"({"op":"procName","pid":-1})"},
  };
  platform::testing::JournalCapture journal;
  for (const Case& c : cases) c.line.record();
  const std::vector<std::string> lines = journal.lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].text);
}

}  // namespace
}  // namespace platform::journal
