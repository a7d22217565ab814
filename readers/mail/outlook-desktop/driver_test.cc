#include "readers/mail/outlook-desktop/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/testing.h"

namespace mail::outlook_desktop {
namespace {

using platform::testing::JournalCapture;
using platform::testing::ScopedWorld;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// An open e-mail whose header fields sit after the message list, so that every search of the
// window passes the list; the reading pane holds the body.
constexpr const char* kWorld = R"({"now": "2025-01-15T10:30:00.250Z", "applications": [
  {"pid": 5, "bundleIdentifier": "com.microsoft.Outlook", "element": {"AXFocusedWindow": {"$id": "w", "AXChildren": [
    {"$id": "list", "AXRole": "AXTable", "AXChildren": [{"$id": "row1", "AXRole": "AXRow"}, {"$id": "row2", "AXRole": "AXRow"}]},
    {"$id": "header", "AXIdentifier": "HeaderMainContainer", "AXChildren": [
      {"$id": "subject", "AXIdentifier": "_NS:20", "AXValue": "Q1 plan"}]},
    {"$id": "from", "AXIdentifier": "messageHeaderFromContent", "AXValue": "Jane Doe jane@example.com"},
    {"$id": "stamp", "AXIdentifier": "messageHeaderTimeStampContent", "AXValue": "Monday, January 6, 2025 at 10:30 AM"},
    {"$id": "pane", "AXDescription": "Reading Pane", "AXChildren": [
      {"$id": "text", "AXRole": "AXStaticText", "AXValue": "See you at 1/2."}]}]}}}]})";

std::string runCapturing(std::vector<std::string> args) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(args), 0);
  return ::testing::internal::GetCapturedStdout();
}

TEST(OutlookDriverTest, PrintsTheThreadWhateverTheArguments) {
  ScopedWorld world(kWorld);
  const std::string expected =
      "{\n  \"messages\" : [\n    {\n      \"body\" : \"See you at 1\\/2.\",\n"
      "      \"date\" : \"Jan 6, 2025, 10:30 AM\",\n      \"senderEmail\" : \"jane@example.com\",\n"
      "      \"senderName\" : \"Jane Doe\",\n      \"subject\" : \"Q1 plan\"\n    }\n  ],\n"
      "  \"timestamp\" : \"2025-01-15T10:30:00Z\",\n  \"topic\" : \"Q1 plan\"\n}\n";
  EXPECT_EQ(runCapturing({"outlook-desktop-reader"}), expected);
  EXPECT_EQ(runCapturing({"outlook-desktop-reader", "--help", "--debug"}), expected);
}

TEST(OutlookDriverTest, PromptsAndEnhancesTheApplication) {
  ScopedWorld world(kWorld);
  JournalCapture journal;
  runCapturing({"outlook-desktop-reader"});
  auto lines = journal.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], R"({"op":"trusted","prompt":true})");
  EXPECT_EQ(lines[1], R"({"op":"runningApplications"})");
  EXPECT_EQ(lines[2], R"({"op":"createApplication","pid":5})");
  EXPECT_THAT(lines[3], StartsWith(R"({"op":"set")"));
  EXPECT_THAT(lines[3], HasSubstr("AXEnhancedUserInterface"));
  EXPECT_THAT(lines[4], HasSubstr("AXFocusedWindow"));
}

TEST(OutlookDriverTest, TheRepeatedSearchesReachEachElementOnce) {
  // Five walks pass the message list (four from the window, one from the header container), yet
  // each element of the window costs one round trip.
  ScopedWorld world(kWorld);
  JournalCapture journal;
  runCapturing({"outlook-desktop-reader"});
  std::map<std::string, int> roundTrips;
  for (const std::string& line : journal.lines()) {
    const auto entry = nlohmann::json::parse(line);
    if (entry["op"] == "read" || entry["op"] == "readMultiple") ++roundTrips[entry["element"].get<std::string>()];
  }
  for (const char* id : {"w", "list", "row1", "row2", "header", "subject", "from", "stamp", "pane", "text"})
    EXPECT_EQ(roundTrips[id], 1) << id;
}

}  // namespace
}  // namespace mail::outlook_desktop
