#include <gtest/gtest.h>

#include <string>

#include "windows/common/base64.h"
#include "windows/common/json_text.h"

namespace wintools {
namespace {

std::string base64Of(std::string_view text) {
  return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(Base64EncodeTest, PaddingFollowsTheLengthModuloThree) {
  struct Case {
    std::string_view input;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // Every bit of the last two alphabet letters, and bytes above 0x7F.
      {std::string_view("\xfb\xff\xbf\x00\x10", 5), "+/+/ABA="},
      {"\x89PNG\r\n\x1a\n", "iVBORw0KGgo="},
  };
  for (const Case& c : cases) EXPECT_EQ(base64Of(c.input), c.expected) << "length " << c.input.size();
}

TEST(Base64EncodeTest, LongInputHasNoLineBreaks) {
  const std::string input(1000, 'x');
  const std::string encoded = base64Of(input);
  EXPECT_EQ(encoded.size(), 1336u);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(encoded.substr(encoded.size() - 4), "eA==");
}

TEST(EscapeJsonStringTest, EscapesControlsQuotesAndBackslashesOnly) {
  struct Case {
    std::string_view input;
    const char* expected;
  };
  const Case cases[] = {
      {"plain title", "plain title"},
      {"say \"hi\"", R"(say \"hi\")"},
      {R"(C:\Program Files\app.exe)", R"(C:\\Program Files\\app.exe)"},
      {"a/b", "a/b"},
      {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
      {std::string_view("\x00\x01\x1f\x7f", 4), "\\u0000\\u0001\\u001f\x7f"},
      {"\x0b", R"(\u000b)"},
      {"Z\xc3\xbcrich \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
       "Z\xc3\xbcrich \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeJsonString(c.input), c.expected) << "input: " << c.input;
}

}  // namespace
}  // namespace wintools
