// The eight browser readers run whole from their command line, one row each: what sets the
// window each opens apart (the enhanced interface, the first window when none is focused) and
// the four failures it reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "readers/chat-browser/discord/driver.h"
#include "readers/chat-browser/linkedin/driver.h"
#include "readers/chat-browser/slack/driver.h"
#include "readers/chat-browser/teams/driver.h"
#include "readers/chat-browser/whatsapp/driver.h"
#include "readers/mail/applemail-browser/driver.h"
#include "readers/mail/gmail-browser/driver.h"
#include "readers/mail/outlook-browser/driver.h"

namespace readers {
namespace {

using platform::testing::Desktop;
using ::testing::HasSubstr;

// The error records, as printed for the key "chrome" (or "Netscape" when unknown).
struct Reports {
  std::string notTrusted, unknownBrowser, notRunning, noWindow;
};

std::string error(const std::string& code, const std::string& message) {
  return "{\n  \"error\" : \"" + code + "\",\n  \"message\" : \"" + message + "\"\n}\n";
}

const std::string kUnknownNetscape = error(
    "UnknownBrowser",
    "Unknown browser: 'Netscape'. Supported: arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, safari");

const Reports kFocusedWindowReports{
    error("PermissionDenied",
          "Please enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility."),
    kUnknownNetscape, error("BrowserNotRunning", "Google Chrome is not running."),
    error("NoFocusedWindow", "No focused Google Chrome window found.")};

const Reports kWebMailReports{error("PermissionDenied", "Enable Accessibility permissions."),
                              error("UnknownBrowser", "Browser Netscape not supported."),
                              error("BrowserNotRunning", "App not running."), error("NoWindow", "No focused window.")};

Reports openSiteReports(const std::string& site) {
  return {error("PermissionDenied",
                "Enable Accessibility permissions in System Settings \u2192 Privacy & Security \u2192 Accessibility."),
          kUnknownNetscape, error("BrowserNotRunning", "Google Chrome is not running. Please open the browser first."),
          error("NoWindow", "No focused Google Chrome window. Please open " + site + " in the browser.")};
}

struct Reader {
  std::string program;
  int (*run)(const std::vector<std::string>&);
  bool enhancedInterface;
  bool firstWindow;  // without a focused window, the first of the windows is read
  Reports reports;
};

// Google Chrome with the given windows.
std::string chrome(std::string focusedWindow, std::vector<std::string> windows = {}) {
  return Desktop{
      .applications = {platform::testing::App{.pid = 4,
                                              .bundleIdentifier = "com.google.Chrome",
                                              .element = focusedWindow.empty() && windows.empty() ? "{}" : "",
                                              .focusedWindow = std::move(focusedWindow),
                                              .windows = std::move(windows)}}}
      .json();
}

TEST(BrowserWindowsTest, EachReaderOpensAndReportsAsItsRecordSays) {
  const Reader readers[] = {
      {"slack-browser-reader", slack::browser::run, true, false, kFocusedWindowReports},
      {"whatsapp-browser-reader", whatsapp::browser::run, true, false, kFocusedWindowReports},
      {"linkedin-browser-reader", linkedin::browser::run, true, false, kFocusedWindowReports},
      {"outlook-browser-reader", mail::outlook::browser::run, true, false, kFocusedWindowReports},
      {"teams-browser-reader", teams::browser::run, true, true, openSiteReports("Teams")},
      {"discord-browser-reader", discord::browser::run, true, true, openSiteReports("Discord")},
      {"gmail-browser-reader", mail::gmail::browser::run, true, false, kWebMailReports},
      {"applemail-browser-reader", mail::applemail::browser::run, false, false, kWebMailReports},
  };
  const std::string window = R"({"AXRole": "AXWindow"})";
  for (const Reader& r : readers) {
    auto output = [&](const std::string& world, const char* key) {
      platform::testing::ScopedWorld installed(world);
      return platform::testing::runCapturing(r.run, {r.program, key});
    };
    EXPECT_EQ(output(Desktop{.trusted = false}.json(), "chrome"), r.reports.notTrusted) << r.program;
    EXPECT_EQ(output(chrome(window), "Netscape"), r.reports.unknownBrowser) << r.program;
    EXPECT_EQ(output(Desktop{}.json(), "chrome"), r.reports.notRunning) << r.program;
    EXPECT_EQ(output(chrome(""), "chrome"), r.reports.noWindow) << r.program;
    const std::string firstWindowOnly = output(chrome("", {window}), "chrome");
    if (r.firstWindow)
      EXPECT_THAT(firstWindowOnly, ::testing::Not(HasSubstr("\"error\""))) << r.program;
    else
      EXPECT_EQ(firstWindowOnly, r.reports.noWindow) << r.program;

    platform::testing::JournalCapture journal;
    EXPECT_THAT(output(chrome(window), "chrome"), ::testing::Not(HasSubstr("\"error\""))) << r.program;
    EXPECT_EQ(::testing::Matches(::testing::Contains(HasSubstr("AXEnhancedUserInterface")))(journal.lines()),
              r.enhancedInterface)
        << r.program;
  }
}

}  // namespace
}  // namespace readers
