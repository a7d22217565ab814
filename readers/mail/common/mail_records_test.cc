#include "readers/mail/common/mail_records.h"

#include <gtest/gtest.h>

#include "platform/testing.h"
#include "shared/json/writer.h"

namespace mail {
namespace {

std::string printed(const MailThread& thread) {
  return *json::writePretty(thread.toJson(), json::Keys::sorted, json::Slash::escaped);
}

TEST(MailRecordsTest, EveryFieldIsWrittenEmptyOrNot) {
  EXPECT_EQ(printed(MailThread{"", {}, "2025-01-15T10:30:00Z"}),
            "{\n  \"messages\" : [],\n  \"timestamp\" : \"2025-01-15T10:30:00Z\",\n  \"topic\" : \"\"\n}");
  MailThread thread{"Lunch", {MailMessage{"Lunch", "Jane Doe", "", "", "see you\nat 1/2"}}, "t"};
  EXPECT_EQ(printed(thread),
            "{\n  \"messages\" : [\n    {\n      \"body\" : \"see you\\nat 1\\/2\",\n      \"date\" : \"\",\n"
            "      \"senderEmail\" : \"\",\n      \"senderName\" : \"Jane Doe\",\n      \"subject\" : \"Lunch\"\n"
            "    }\n  ],\n  \"timestamp\" : \"t\",\n  \"topic\" : \"Lunch\"\n}");
}

TEST(MailRecordsTest, TimestampHasWholeSecondsAndZ) {
  platform::testing::ScopedWorld world(R"({"now": "2025-01-31T12:34:56.789Z"})");
  EXPECT_EQ(threadTimestamp(), "2025-01-31T12:34:56Z");
}

}  // namespace
}  // namespace mail
