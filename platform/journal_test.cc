#include "platform/journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "platform/testing.h"

namespace platform::journal {
namespace {

using namespace std::string_view_literals;

struct Case {
  Line line;
  std::string_view text;
};

void expectLines(std::span<const Case> cases) {
  platform::testing::JournalCapture journal;
  for (const Case& c : cases) c.line.record();
  const std::vector<std::string> lines = journal.lines();
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].text) << "case " << i;
}

// Every seam writes its lines through Line: the operation first, then the members in the order
// the seam gives them, texts escaped once, the slash left as it is.
TEST(JournalLineTest, OperationFirstThenMembersInTheirOrder) {
  const Json names = Json::array({"AXRole", "AXTitle"});
  const Json description = {{"uid", "x"}, {"private", true}};
  const Json nested = {{"taps", Json::array({{{"uid", "t/1"}, {"drift", false}}, Json::object()})},
                       {"subdevices", Json::array()},
                       {"z\"\\", "\x7f"}};
  const Json numbers = Json::array(
      {0, -1, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), 4294967295u});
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
      {Line("readMultiple").text("element", "e1").value("attributes", Json::array()),
       R"({"op":"readMultiple","element":"e1","attributes":[]})"},
      {Line("createAggregateDevice").value("description", description),
       R"({"op":"createAggregateDevice","description":{"uid":"x","private":true}})"},
      {Line("createAggregateDevice").value("description", nested),
       "{\"op\":\"createAggregateDevice\",\"description\":{\"taps\":[{\"uid\":\"t/1\",\"drift\":false},{}],"
       "\"subdevices\":[],\"z\\\"\\\\\":\"\x7f\"}}"},
      {Line("createProcessTap").value("processes", numbers).flag("mono", true),
       R"({"op":"createProcessTap","processes":[0,-1,9223372036854775807,-9223372036854775808,4294967295],"mono":true})"},
      {Line("procName").number("pid", -1), R"({"op":"procName","pid":-1})"},
      {Line("n")
           .number("least", std::numeric_limits<std::int64_t>::min())
           .number("most", std::numeric_limits<std::int64_t>::max()),
       R"({"op":"n","least":-9223372036854775808,"most":9223372036854775807})"},
      // A member given twice keeps its first place and takes its last value.
      {Line("twice").text("a", "1").number("b", 2).text("a", "3"), R"({"op":"twice","a":"3","b":2})"},
  };
  expectLines(cases);
}

// Texts reach the journal byte for byte: only '"', '\' and the bytes below 0x20 are escaped (the
// two-character forms where JSON has them, else \u00xx in lower case); the slash, DEL, UTF-8 and
// bytes that are not UTF-8 stand as they are, in the operation, keys and lists alike.
TEST(JournalLineTest, TextsEscapedByteForByte) {
  const Case cases[] = {
      {Line("t").text("text",
                      "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"sv),
       R"({"op":"t","text":"\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
       R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f"})"},
      {Line("t").text("text", "a\"b\\c/d//e\\\\"), R"({"op":"t","text":"a\"b\\c/d//e\\\\"})"},
      {Line("t").text("text", " ~\x7f"), "{\"op\":\"t\",\"text\":\" ~\x7f\"}"},
      {Line("t").text("text", "é € 😀 \u2028\u2029 \ufeff"), "{\"op\":\"t\",\"text\":\"é € 😀 \u2028\u2029 \ufeff\"}"},
      // Not UTF-8: a stray continuation byte, bytes never used, a cut sequence, an overlong
      // slash, a surrogate, a code point past U+10FFFF.
      {Line("t").text("text", "\x80|\xfe\xff|\xc3|\xe2\x82|\xc0\xaf|\xed\xa0\x80|\xf4\x90\x80\x80"),
       "{\"op\":\"t\",\"text\":\"\x80|\xfe\xff|\xc3|\xe2\x82|\xc0\xaf|\xed\xa0\x80|\xf4\x90\x80\x80\"}"},
      {Line("t").text("text", ""), R"({"op":"t","text":""})"},
      {Line("o\"p\n\xff").text("k/\t\xc3", "v"), "{\"op\":\"o\\\"p\\n\xff\",\"k/\\t\xc3\":\"v\"}"},
      {Line("t").value("list", Json::array({"\x1f/\"", "\xff\x7f", "\xc3\xa9"})),
       "{\"op\":\"t\",\"list\":[\"\\u001f/\\\"\",\"\xff\x7f\",\"\xc3\xa9\"]}"},
  };
  expectLines(cases);
}

}  // namespace
}  // namespace platform::journal
