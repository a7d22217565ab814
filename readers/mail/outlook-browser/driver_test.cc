#include "readers/mail/outlook-browser/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/testing.h"

namespace mail::outlook::browser {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using ::testing::HasSubstr;

// Opera (pid 3) with the given focused window.
std::string operaWorld(const std::string& focusedWindow) {
  return Desktop{
      .now = "2025-01-15T10:30:00.250Z",
      .applications = {App{.pid = 3, .bundleIdentifier = "com.operasoftware.Opera", .focusedWindow = focusedWindow}}}
      .json();
}

const std::string kRow = R"({"$id": "row", "AXRole": "AXMenuItem", "AXValue": "bo@acme.com Lunch 12:00 PM Noon?"})";

TEST(OutlookDriverTest, OpenMessagesHideTheListAndTheDebugBlockComesFirst) {
  ScopedWorld world(
      operaWorld(R"({"AXURL": {"$url": "https://outlook.office.com/mail/inbox/id/AAQ"}, "AXChildren": [)" + kRow +
                 R"(, {"AXDescription": "Email message", "AXChildren": [
      {"AXRole": "AXHeading", "AXTitle": "Budget  review"}, {"AXDescription": "From: Ann Lee <ann@acme.com>"},
      {"AXDescription": "To: Bo"}, {"AXValue": "Wed 1/15/2025 9:12"},
      {"AXRole": "AXWebArea", "AXTitle": "Numbers attached.\nSee 1/2 of them."}]}]})"));
  EXPECT_EQ(runCapturing(run, {"outlook-browser-reader", "--debug", "OPERA"}),
            "=== DEBUG: Outlook Extraction ===\nBrowser: Opera\nURL: https://outlook.office.com/mail/inbox/id/AAQ\n"
            "Emails found: 1\n=== END DEBUG ===\n\n"
            "{\n  \"browser\" : \"Opera\",\n  \"emails\" : [\n    {\n"
            "      \"body\" : \"Numbers attached.\\nSee 1/2 of them.\",\n      \"date\" : \"Wed 1/15/2025\",\n"
            "      \"from\" : \"Ann Lee <ann@acme.com>\",\n      \"subject\" : \"Budget review\",\n"
            "      \"time\" : \"9:12\",\n      \"to\" : \"Bo\"\n    }\n  ],\n"
            "  \"timestamp\" : \"2025-01-15T10:30:00.250Z\",\n  \"url\" : "
            "\"https://outlook.office.com/mail/inbox/id/AAQ\"\n}\n");
}

TEST(OutlookDriverTest, ListRowsWhenNoMessageIsOpen) {
  ScopedWorld world(operaWorld(R"({"AXChildren": [)" + kRow + "]}"));
  EXPECT_EQ(runCapturing(run, {"outlook-browser-reader", "opera"}),
            "{\n  \"browser\" : \"Opera\",\n  \"emails\" : [\n    {\n      \"body\" : \"Noon?\",\n"
            "      \"date\" : \"Today\",\n      \"from\" : \"bo@acme.com\",\n      \"subject\" : \"Lunch\",\n"
            "      \"time\" : \"12:00 PM\",\n      \"to\" : \"\"\n    }\n  ],\n"
            "  \"timestamp\" : \"2025-01-15T10:30:00.250Z\",\n  \"url\" : \"Unknown\"\n}\n");
}

TEST(OutlookDriverTest, APageWithoutEmailsIsNoError) {
  ScopedWorld world(operaWorld(R"({"AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Nothing here"}]})"));
  EXPECT_EQ(runCapturing(run, {"outlook-browser-reader", "opera", "--debug"}),
            "=== DEBUG: Outlook Extraction ===\nBrowser: Opera\nURL: Unknown\nEmails found: 0\n=== END DEBUG ===\n\n"
            "{\n  \"browser\" : \"Opera\",\n  \"emails\" : [],\n  \"timestamp\" : \"2025-01-15T10:30:00.250Z\",\n"
            "  \"url\" : \"Unknown\"\n}\n");
}

TEST(OutlookDriverTest, FocusedWindowThatIsNoElement) {
  for (const char* focused : {R"("Inbox - Outlook")", "null", "42"}) {
    ScopedWorld world(operaWorld(focused));
    EXPECT_EQ(runCapturing(run, {"outlook-browser-reader", "opera", "--debug"}),
              "{\n  \"error\" : \"NoFocusedWindow\",\n  \"message\" : \"No focused Opera window found.\"\n}\n")
        << focused;
  }
}

TEST(OutlookDriverTest, AddressBarHoldsOneOfTheServiceHosts) {
  struct Case {
    const char* field;  // the value of an unlabelled text field
    const char* url;
  };
  const Case cases[] = {
      {"outlook.office.com/mail/", "outlook.office.com/mail/"},
      {"outlook.live.com/mail/0/", "outlook.live.com/mail/0/"},
      {"outlook.office365.com/owa", "outlook.office365.com/owa"},
      {"outlook.com", "Unknown"},
  };
  for (const Case& c : cases) {
    ScopedWorld world(
        operaWorld(R"({"AXChildren": [{"AXRole": "AXTextField", "AXValue": ")" + std::string(c.field) + R"("}]})"));
    EXPECT_THAT(runCapturing(run, {"outlook-browser-reader", "opera"}),
                HasSubstr("\"url\" : \"" + std::string(c.url) + "\""))
        << c.field;
  }
}

TEST(OutlookDriverTest, ReadsEachAttributeOnce) {
  ScopedWorld world(operaWorld(R"({"AXChildren": [{"AXRole": "AXGroup", "AXChildren": [)" + kRow + "]}]}"));
  JournalCapture journal;
  runCapturing(run, {"outlook-browser-reader", "opera"});
  std::map<std::string, int> reads;
  for (const std::string& line : journal.lines()) ++reads[line];
  for (const auto& [line, count] : reads) EXPECT_EQ(count, 1) << line;
}

}  // namespace
}  // namespace mail::outlook::browser
