#include "shared/json/writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace json {
namespace {

Value sample() {
  Value v = Value::object();
  v["zeta"] = "a/b";
  v["alpha"] = Value::array({"x", "y"});
  v["mid"] = Value::object({{"b", false}, {"a", 3}});
  v["empty"] = Value::array();
  return v;
}

TEST(JsonWriterTest, PrettySortedLayout) {
  EXPECT_EQ(*writePretty(sample(), Keys::sorted, Slash::escaped),
            "{\n"
            "  \"alpha\" : [\n"
            "    \"x\",\n"
            "    \"y\"\n"
            "  ],\n"
            "  \"empty\" : [],\n"
            "  \"mid\" : {\n"
            "    \"a\" : 3,\n"
            "    \"b\" : false\n"
            "  },\n"
            "  \"zeta\" : \"a\\/b\"\n"
            "}");
}

TEST(JsonWriterTest, InsertionOrderAndPlainSlash) {
  EXPECT_EQ(*writePretty(sample(), Keys::insertionOrder, Slash::plain),
            "{\n"
            "  \"zeta\" : \"a/b\",\n"
            "  \"alpha\" : [\n"
            "    \"x\",\n"
            "    \"y\"\n"
            "  ],\n"
            "  \"mid\" : {\n"
            "    \"b\" : false,\n"
            "    \"a\" : 3\n"
            "  },\n"
            "  \"empty\" : []\n"
            "}");
}

TEST(JsonWriterTest, Compact) {
  EXPECT_EQ(*writeCompact(sample()), R"({"zeta":"a\/b","alpha":["x","y"],"mid":{"b":false,"a":3},"empty":[]})");
  EXPECT_EQ(*writeCompact(Value::object()), "{}");
  EXPECT_EQ(*writeCompact(sample(), Slash::plain),
            R"({"zeta":"a/b","alpha":["x","y"],"mid":{"b":false,"a":3},"empty":[]})");
}

TEST(JsonWriterTest, StringEscapes) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"tab\tline\nret\r", R"("tab\tline\nret\r")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
      {"caf\u00e9 \u2192 \U0001F44D", "\"caf\u00e9 \u2192 \U0001F44D\""},  // UTF-8 as itself
      {"\u2028", "\"\u2028\""},
  };
  for (const Case& c : cases) EXPECT_EQ(*writeCompact(Value(c.in)), c.out) << c.out;
}

// The one escaping, in the forms the programs write by hand: page-tree-dump's document (the slash
// plain, backspace and form feed as \u escapes) and micRelay's error line (the slash plain).
TEST(JsonWriterTest, EscapedTextInEachForm) {
  struct Case {
    std::string in;
    Slash slash;
    ShortEscapes shortEscapes;
    std::string out;
  };
  constexpr auto kPlain = Slash::plain;
  constexpr auto kFew = ShortEscapes::lineBreaksAndTab;
  const Case cases[] = {
      {"say \"hi\"", kPlain, kFew, "say \\\"hi\\\""},
      {"back\\slash", kPlain, kFew, "back\\\\slash"},
      {"a\nb\rc\td", kPlain, kFew, "a\\nb\\rc\\td"},
      {"form\ffeed\x01", kPlain, kFew, "form\\u000cfeed\\u0001"},
      {"back\bspace", kPlain, kFew, "back\\u0008space"},
      {"https://example.test/a?b=c", kPlain, kFew, "https://example.test/a?b=c"},
      {"caf\u00E9 \u2192 \x7F", kPlain, kFew, "caf\u00E9 \u2192 \x7F"},
      {"form\ffeed\bback", kPlain, ShortEscapes::all, "form\\ffeed\\bback"},
      {"a/b\x1f", Slash::escaped, ShortEscapes::all, "a\\/b\\u001f"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.in, c.slash, c.shortEscapes), c.out) << c.out;
}

TEST(JsonWriterTest, NumbersAndUnencodableValues) {
  EXPECT_EQ(*writeCompact(Value::array({1, -2, 0.5, 1e21, 512.0})), "[1,-2,0.5,1e+21,512]");
  EXPECT_FALSE(writeCompact(Value::array({std::nan("")})));
  EXPECT_FALSE(writePretty(Value::object({{"v", INFINITY}}), Keys::sorted, Slash::plain));
}

}  // namespace
}  // namespace json
