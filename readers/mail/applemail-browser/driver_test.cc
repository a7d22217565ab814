#include "readers/mail/applemail-browser/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/testing.h"

namespace mail::applemail::browser {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using ::testing::HasSubstr;

// Dia (pid 9) with the given application element.
std::string diaWorld(const std::string& element) {
  return Desktop{.now = "2025-01-15T10:30:00.750Z",
                 .applications = {App{.pid = 9, .bundleIdentifier = "company.thebrowser.dia", .element = element}}}
      .json();
}

TEST(AppleMailDriverTest, PrintsTheThreadWithoutEnhancingTheBrowserOrReadingTheAddress) {
  ScopedWorld world(diaWorld(R"({"AXFocusedWindow": {"AXURL": "https://www.icloud.com/mail/", "AXChildren": [
      {"AXRole": "AXOutline", "AXDescription": "Messages", "AXChildren": [{"AXRole": "AXRow", "AXDescription": "Ann Lee",
        "AXChildren": [{"AXChildren": [{"AXChildren": [{"AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "Ann Lee"}, {"AXRole": "AXStaticText", "AXValue": "09:41"},
          {"AXRole": "AXStaticText", "AXValue": "Lunch"},
          {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "See you at 1/2 past"}]}]}]}]}]}]}]}})"));
  JournalCapture journal;
  EXPECT_EQ(
      runCapturing(run, {"applemail-browser-reader", "DIA", "--anything"}),
      "{\n  \"messages\" : [\n    {\n      \"body\" : \"See you at 1/2 past\",\n      \"date\" : \"09:41\",\n"
      "      \"senderEmail\" : \"\",\n      \"senderName\" : \"Ann Lee\",\n      \"subject\" : \"Lunch\"\n    }\n  ],\n"
      "  \"timestamp\" : \"2025-01-15T10:30:00Z\",\n  \"topic\" : \"Lunch\"\n}\n");
  for (const std::string& line : journal.lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("AXEnhancedUserInterface")));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("AXURL")));
  }
}

TEST(AppleMailDriverTest, Failures) {
  struct Case {
    const char* name;
    std::string world;
    std::string key;
    std::string error;
    std::string message;
  };
  const std::string window = R"({"AXFocusedWindow": {"AXChildren": []}})";
  const Case cases[] = {
      {"trust comes first", Desktop{.trusted = false}.json(), "Netscape", "PermissionDenied",
       "Enable Accessibility permissions."},
      {"unknown key as typed", diaWorld(window), "Dia Browser", "UnknownBrowser", "Browser Dia Browser not supported."},
      {"browser not running", diaWorld(window), "safari", "BrowserNotRunning", "App not running."},
      {"no focused window", diaWorld(R"({"AXWindows": [{"AXChildren": []}]})"), "dia", "NoWindow",
       "No focused window."},
      {"focused window that is not an element", diaWorld(R"({"AXFocusedWindow": ["not", "a", "window"]})"), "dia",
       "NoWindow", "No focused window."},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    EXPECT_EQ(runCapturing(run, {"applemail-browser-reader", c.key}),
              "{\n  \"error\" : \"" + c.error + "\",\n  \"message\" : \"" + c.message + "\"\n}\n")
        << c.name;
  }
}

TEST(AppleMailDriverTest, UsageWithoutAKey) {
  JournalCapture journal;
  EXPECT_EQ(runCapturing(run, {"applemail-browser-reader"}, 1), "Usage: applemail-browser-reader <browser>\n");
  EXPECT_THAT(journal.lines(), ::testing::IsEmpty());
}

TEST(AppleMailDriverTest, ReadsEachAttributeOnce) {
  ScopedWorld world(diaWorld(R"({"AXFocusedWindow": {"AXChildren": [
      {"AXRole": "AXOutline", "AXDescription": "Messages", "AXChildren": [{"AXRole": "AXRow", "AXDescription": "Ann",
        "AXChildren": [{"AXChildren": [{"AXChildren": [{"AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Ann"},
          {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXLink", "AXTitle": "preview"}]}]}]}]}]}]},
      {"AXRole": "AXHeading", "AXTitle": "Lunch"},
      {"AXRole": "AXWebArea", "AXTitle": "iCloud Mail", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Body"}]}]}})"));
  JournalCapture journal;
  runCapturing(run, {"applemail-browser-reader", "dia"});
  std::map<std::string, int> reads;
  for (const std::string& line : journal.lines()) ++reads[line];
  for (const auto& [line, count] : reads) EXPECT_EQ(count, 1) << line;
}

}  // namespace
}  // namespace mail::applemail::browser
