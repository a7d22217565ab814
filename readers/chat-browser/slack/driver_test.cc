#include "readers/chat-browser/slack/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/testing.h"

namespace slack::browser {
namespace {

using platform::testing::App;
using platform::testing::Desktop;
using platform::testing::ScopedWorld;
using ::testing::ElementsAre;

std::string run(const std::string& world, bool debug = false) {
  ScopedWorld installed(world);
  return platform::testing::stdoutOf([&] { extractSlackMessages("chrome", debug); });
}

// Google Chrome (pid 1) with `window` as its focused window; the clock stands at Wednesday
// 15 January 2025 in the user's zone.
std::string chromeWithWindow(const std::string& window) {
  return Desktop{
      .now = "2025-01-15T10:30:00.000Z",
      .timeZone = "Asia/Kolkata",
      .applications = {App{
          .bundleIdentifier = "com.google.Chrome", .localizedName = "Google Chrome", .focusedWindow = window}}}
      .json();
}

nlohmann::json runJson(const std::string& window) { return nlohmann::json::parse(run(chromeWithWindow(window))); }

std::string message(const std::string& sender, const std::string& stamp, const std::string& text) {
  std::string children;
  if (!sender.empty()) children += R"({"AXRole": "AXButton", "AXTitle": ")" + sender + R"("},)";
  // A full stamp is the time link's description; a bare clock time is shown as text.
  if (stamp.find(" at ") != std::string::npos)
    children += R"({"AXRole": "AXLink", "AXDescription": ")" + stamp + R"("},)";
  else if (!stamp.empty())
    children += R"({"AXRole": "AXStaticText", "AXValue": ")" + stamp + R"("},)";
  children += R"({"AXRole": "AXStaticText", "AXValue": ")" + text + R"("})";
  return R"({"AXRoleDescription": "message", "AXChildren": [)" + children + "]}";
}

std::string window(const std::string& title, const std::string& children) {
  return R"({"AXRole": "AXWindow", "AXTitle": ")" + title + R"(", "AXChildren": [)" + children + "]}";
}

TEST(SlackBrowserDriverTest, ConversationBecomesReadableLines) {
  const nlohmann::json result =
      runJson(window("design (Channel) - Team - Slack",
                     message("Alice", "Today at 3:45 PM", ",,hi,") + "," + message("", "", "follow-up") + "," +
                         message("Bob", "Monday at 9:00 AM", "\\n,kept,") + "," + message("", "10:15 AM", "later")));
  EXPECT_EQ(result["chatName"], "design - Team");
  EXPECT_EQ(result["isGroup"], true);
  EXPECT_EQ(result["isThread"], false);
  EXPECT_THAT(
      result["content"].get<std::vector<std::string>>(),
      ElementsAre("(From: Alice)(sent Jan 15, 3:45 PM IST): hi", "(From: Alice)(sent Jan 15 IST): follow-up",
                  "(From: Bob)(sent Jan 13, 9:00 AM IST): \n,kept", "(From: Bob)(sent Jan 13, 10:15 AM IST): later"));
}

TEST(SlackBrowserDriverTest, OpenThreadPanelIsReadAlone) {
  const std::string panel =
      R"({"AXRoleDescription": "web dialog", "AXDescription": "Thread in design", "AXChildren": [)" +
      message("Cleo", "Today at 4:00 PM", "first reply") + "," + message("", "", "second reply") + "]}";
  const nlohmann::json result =
      runJson(window("design (Channel) - Team - Slack", message("Alice", "Today at 3:45 PM", "root") + "," + panel));
  EXPECT_EQ(result["chatName"], "Thread in design - Team");
  EXPECT_EQ(result["isThread"], true);
  EXPECT_THAT(result["content"].get<std::vector<std::string>>(),
              ElementsAre("(From: Cleo)(sent Jan 15, 4:00 PM IST): first reply",
                          "(From: Cleo)(sent Jan 15 IST): second reply"));
}

TEST(SlackBrowserDriverTest, ChatNameFromWhatTheContextFound) {
  const std::string panel = R"({"AXRoleDescription": "dialog", "AXDescription": "Thread in x"})";
  struct Case {
    std::string title;
    std::string children;
    const char* chatName;
  };
  const Case cases[] = {
      {"Slack", "", "Unknown Channel"},
      {" - Team - Slack", "", "Unknown Channel - Team"},
      {"Slack", panel, "Thread in Unknown Channel"},
      {"Alpha (DM) - Team - Slack", "", "Alpha - Team"},
      {"x - Slack - Slack", panel, "Thread in x"},
  };
  for (const Case& c : cases) EXPECT_EQ(runJson(window(c.title, c.children))["chatName"], c.chatName) << c.title;
}

TEST(SlackBrowserDriverTest, GroupFromContextOrFromThreeSenders) {
  auto withSenders = [](std::vector<std::string> senders) {
    std::vector<SlackMessage> messages;
    for (std::string& s : senders) messages.push_back(SlackMessage{std::move(s), "", "", "", false, std::nullopt});
    return messages;
  };
  EXPECT_FALSE(decideIsGroup(false, withSenders({"Alpha", "Beta", "Unknown", "Alpha"})));
  EXPECT_TRUE(decideIsGroup(false, withSenders({"Alpha", "Beta", "Gamma"})));
  EXPECT_TRUE(decideIsGroup(false, withSenders({"Alpha", "Beta", ""})));
  EXPECT_FALSE(decideIsGroup(false, withSenders({"Alpha", "alpha "})));
  EXPECT_TRUE(decideIsGroup(true, {}));
}

TEST(SlackBrowserDriverTest, DebugBlockShowsTheContextFlagBeforeTheDocument) {
  // The DM title clears the context flag; three senders still make the result a group.
  const std::string out = run(
      chromeWithWindow(
          R"({"AXRole": "AXWindow", "AXTitle": "Alpha, (DM) - Team - Slack", "AXURL": {"$url": "https://app.slack.com/client/T1/D1"}, "AXChildren": [)" +
          message("Ann", "Today at 1:00 PM", "a") + "," + message("Ben", "", "b") + "," + message("Cid", "", "c") +
          "]}"),
      true);
  EXPECT_THAT(out, ::testing::StartsWith("=== DEBUG: Slack Extraction ===\n"
                                         "Browser: Google Chrome\n"
                                         "URL: https://app.slack.com/client/T1/D1\n"
                                         "Channel: Alpha,\n"
                                         "Workspace: Team\n"
                                         "Is Group/Channel: false\n"
                                         "Is Thread: false\n"
                                         "Messages found: 3\n"
                                         "=== END DEBUG ===\n"
                                         "\n"
                                         "{\n"));
  EXPECT_THAT(out, ::testing::HasSubstr("\"isGroup\" : true"));
}

TEST(SlackBrowserDriverTest, OnlyTheFocusedWindowCounts) {
  const std::string wrongKind = R"({"applications": [{"pid": 1, "bundleIdentifier": "com.google.Chrome",
      "element": {"AXFocusedWindow": "window", "AXWindows": [{"AXRole": "AXWindow"}]}}]})";
  EXPECT_EQ(run(wrongKind),
            "{\n  \"error\" : \"NoFocusedWindow\",\n  \"message\" : \"No focused Google Chrome window found.\"\n}\n");
}

}  // namespace
}  // namespace slack::browser
