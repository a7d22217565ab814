#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MendUtf8Test, EachMaximalSubpartBecomesOneReplacementCharacter) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"\xF0\x9F\x91", "\uFFFD"},                        // truncated four-byte sequence
      {"\xF0\x9F\x91\x61", "\uFFFDa"},                   // the "a" after it stays
      {"\xFF\xFE", "\uFFFD\uFFFD"},                      // bytes that never start a sequence
      {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},            // overlong: no maximal subpart longer than one
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80z", "\uFFFDz"},                              // lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(mendUtf8(c.in), c.out);
}

}  // namespace
}  // namespace platform
