#include "readers/mail/gmail-browser/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/testing.h"

namespace mail::gmail::browser {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::JournalCapture;
using platform::testing::runCapturing;
using platform::testing::ScopedWorld;
using ::testing::HasSubstr;

std::string error(const std::string& code, const std::string& message) {
  return "{\n  \"error\" : \"" + code + "\",\n  \"message\" : \"" + message + "\"\n}\n";
}

// Arc (pid 5) with the given application element.
std::string arcWorld(const std::string& element, bool trusted = true) {
  return Desktop{.now = "2025-01-15T10:30:00.250Z",
                 .trusted = trusted,
                 .applications = {App{.pid = 5, .bundleIdentifier = "company.thebrowser.Browser", .element = element}}}
      .json();
}

const std::string kThreadWindow = R"({"AXFocusedWindow": {"$id": "w", "AXRole": "AXWindow", "AXChildren": [
    {"AXRole": "AXTextField", "AXRoleDescription": "address and search bar", "AXValue": "mail.google.com/mail/u/0/#inbox/FMf"},
    {"AXRole": "AXHeading", "AXTitle": "Lunch"},
    {"AXRole": "AXHeading", "AXTitle": "Jane Doe <jane@acme.com>"},
    {"AXRole": "AXStaticText", "AXValue": "Wed, Jan 15, 2025, 9:12 AM"},
    {"AXRole": "AXStaticText", "AXValue": "See you at 1/2 past noon"}]}})";

TEST(GmailDriverTest, PrintsTheThreadWithItsAddress) {
  ScopedWorld world(arcWorld(kThreadWindow));
  EXPECT_EQ(runCapturing(run, {"gmail-browser-reader", "Arc", "--ignored"}),
            "{\n  \"messages\" : [\n    {\n      \"body\" : \"See you at 1/2 past noon\",\n"
            "      \"date\" : \"Wed, Jan 15, 2025, 9:12 AM\",\n      \"senderEmail\" : \"<jane@acme.com>\",\n"
            "      \"senderName\" : \"Jane Doe\",\n      \"subject\" : \"Lunch\"\n    }\n  ],\n"
            "  \"timestamp\" : \"2025-01-15T10:30:00Z\",\n  \"topic\" : \"Lunch\",\n"
            "  \"url\" : \"mail.google.com/mail/u/0/#inbox/FMf\"\n}\n");
}

TEST(GmailDriverTest, UsageWithoutAKeyAsksNothing) {
  ScopedWorld world(arcWorld(kThreadWindow));
  JournalCapture journal;
  EXPECT_EQ(runCapturing(run, {"gmail-browser-reader"}, 1), "Usage: gmail-browser-reader <browser>\n");
  EXPECT_THAT(journal.lines(), ::testing::IsEmpty());
}

TEST(GmailDriverTest, Failures) {
  struct Case {
    const char* name;
    std::string world;
    std::string key;
    std::string expected;
  };
  const Case cases[] = {
      {"trust comes first", arcWorld(kThreadWindow, /*trusted=*/false), "Netscape",
       error("PermissionDenied", "Enable Accessibility permissions.")},
      {"unknown key as typed", arcWorld(kThreadWindow), "--help",
       error("UnknownBrowser", "Browser --help not supported.")},
      {"unknown key keeps its capitals", arcWorld(kThreadWindow), "NetScape",
       error("UnknownBrowser", "Browser NetScape not supported.")},
      {"browser not running", arcWorld(kThreadWindow), "chrome", error("BrowserNotRunning", "App not running.")},
      {"no focused window, though windows are open", arcWorld(R"({"AXWindows": [{"AXTitle": "Gmail"}]})"), "arc",
       error("NoWindow", "No focused window.")},
      {"focused window without a value", arcWorld(R"({"AXFocusedWindow": null})"), "arc",
       error("NoWindow", "No focused window.")},
      {"focused window read fails", arcWorld(R"({"AXFocusedWindow": {"$error": "cannotComplete"}})"), "arc",
       error("NoWindow", "No focused window.")},
      {"focused window that is not an element", arcWorld(R"({"AXFocusedWindow": "Inbox - Gmail"})"), "arc",
       error("NoWindow", "No focused window.")},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    EXPECT_EQ(runCapturing(run, {"gmail-browser-reader", c.key}), c.expected) << c.name;
  }
}

TEST(GmailDriverTest, OtherPagesGiveAThreadAndTheAddressComesFromTheServiceHosts) {
  struct Case {
    const char* field;  // the value of an unlabelled text field
    const char* url;
  };
  const Case cases[] = {
      {"mail.google.com/mail/u/0/#inbox", "mail.google.com/mail/u/0/#inbox"},
      {"gmail.com", "gmail.com"},
      {"https://example.org/", "https://example.org/"},
      {"example.org/gmail", "Unknown"},
  };
  for (const Case& c : cases) {
    ScopedWorld world(arcWorld(R"({"AXFocusedWindow": {"AXChildren": [{"AXRole": "AXTextField", "AXValue": ")" +
                               std::string(c.field) + R"("}, {"AXRole": "AXStaticText", "AXValue": "Hello"}]}})"));
    EXPECT_EQ(runCapturing(run, {"gmail-browser-reader", "arc"}),
              "{\n  \"messages\" : [],\n  \"timestamp\" : \"2025-01-15T10:30:00Z\",\n  \"topic\" : \"\",\n"
              "  \"url\" : \"" +
                  std::string(c.url) + "\"\n}\n")
        << c.field;
  }
}

TEST(GmailDriverTest, EnhancesTheBrowserAndReadsEachAttributeOnce) {
  ScopedWorld world(arcWorld(kThreadWindow));
  JournalCapture journal;
  runCapturing(run, {"gmail-browser-reader", "arc"});
  const auto lines = journal.lines();
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr(R"("attribute":"AXEnhancedUserInterface")")));
  std::map<std::string, int> reads;
  for (const std::string& line : lines) ++reads[line];
  for (const auto& [line, count] : reads) EXPECT_EQ(count, 1) << line;
}

}  // namespace
}  // namespace mail::gmail::browser
