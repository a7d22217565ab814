#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "readers/chat-desktop/teams/desktop_walk.h"

namespace teams::desktop {
namespace {

using platform::testing::attributesRead;
using teams::TeamsMessage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A world whose one application has `window` as its only window.
std::string app(const std::string& window) {
  return platform::testing::Desktop{.applications = {{.windows = {window}}}}.json();
}

// Date headings and dated messages set the running date and time for everything
// after them; a heading message takes the date of the first child whose
// description names one.
constexpr const char* kRunningDateWindow =
    R"({"$id": "tm-w", "AXRole": "AXWindow", "AXChildren": [
  {"AXRole": "AXList", "AXChildren": [
    {"AXRole": "AXHeading", "AXTitle": "Monday, 13 January 2025 4:00 PM"},
    {"AXRole": "AXHeading", "AXTitle": "Plan by Alice"},
    {"$id": "tm-budget", "AXRole": "AXHeading", "AXTitle": "Budget by Bob", "AXDescription": "Own Zed Today at 2:00 PM",
     "AXChildren": [
      {"AXDescription": "Reactions 2 like"},
      {"AXDescription": "Edited 3 March 2025 10:15 AM"},
      {"AXDescription": "Bob 14 January 2025 9:30 AM"},
      {"$id": "tm-after-date", "AXDescription": "Hidden Carol Today at 1:00 PM"}]},
    {"AXRole": "AXHeading", "AXTitle": "Retro by Carol"},
    {"AXRole": "AXGroup", "AXDescription": "Done Dana Yesterday at 6:00 PM"},
    {"AXRole": "AXHeading", "AXTitle": "Wrap-up by Erin"},
    {"AXRole": "AXHeading", "AXTitle": "15 January 2025 8:00 AM", "AXDescription": "Coffee is here Finn 15 January 2025 8:05 AM"},
    {"AXRole": "AXHeading", "AXTitle": "Standup by Gus"}]}]})";

TEST(TeamsMessageWalk, RunningDateAndHeadingChildren) {
  platform::testing::ScopedWorld world(app(kRunningDateWindow));
  platform::testing::JournalCapture journal;
  auto messages = findAllTeamsMessages(world.element("tm-w"));
  auto lines = journal.lines();
  EXPECT_THAT(messages, ElementsAre(TeamsMessage{"Alice", "Plan", "4:00 PM", "13 January"},
                                    TeamsMessage{"Bob", "Budget", "9:30 AM", "14 January"},
                                    TeamsMessage{"Carol", "Retro", "9:30 AM", "14 January"},
                                    TeamsMessage{"Dana", "Done", "6:00 PM", "Yesterday"},
                                    TeamsMessage{"Erin", "Wrap-up", "6:00 PM", "Yesterday"},
                                    TeamsMessage{"Finn", "Coffee is here", "8:05 AM", "15 January"},
                                    TeamsMessage{"Gus", "Standup", "8:05 AM", "15 January"}));
  // The dated heading's own description and the children after the dated one
  // are never read.
  EXPECT_THAT(attributesRead(lines, "tm-budget"), ElementsAre("AXRole", "AXTitle", "AXChildren"));
  EXPECT_THAT(attributesRead(lines, "tm-after-date"), ::testing::IsEmpty());
}

// Only children whose description holds " at ", " December " or " January " are
// asked for a date: a November stamp is passed over even though it would parse,
// a December one is taken, and a failing " at " child does not stop the search.
TEST(TeamsMessageWalk, HeadingChildDateFilter) {
  platform::testing::ScopedWorld world(app(R"({"$id": "tm-w", "AXChildren": [
    {"AXRole": "AXHeading", "AXTitle": "Holiday rota by Alice", "AXChildren": [
      {"AXDescription": "Due 21 November 2024 9:00 AM"},
      {"AXDescription": "Leaving at noon"},
      {"AXDescription": "Posted 20 December 2024 5:00 PM"},
      {"AXDescription": "Alice Today at 8:00 AM"}]},
    {"AXRole": "AXHeading", "AXTitle": "Gifts by Bob", "AXChildren": [
      {"AXDescription": "Carol Diaz 22 November 2024 10:00 AM"}]}]})"));
  EXPECT_THAT(findAllTeamsMessages(world.element("tm-w")),
              ElementsAre(TeamsMessage{"Alice", "Holiday rota", "5:00 PM", "20 December"},
                          TeamsMessage{"Bob", "Gifts", "5:00 PM", "20 December"}));
}

// A heading message without a dated child is listed as parsed and its children
// are walked; repeats of text and sender are dropped wherever they occur, the
// first one stays.
constexpr const char* kUndatedHeadingWindow =
    R"({"$id": "tm-w", "AXRole": "AXWindow", "AXChildren": [
  {"AXRole": "AXHeading", "AXTitle": "Launch by Alice", "AXChildren": [
    {"AXDescription": "Meet at noon"},
    {"AXDescription": "Nice Bob 3 March 2025 10:15 AM"},
    {"AXDescription": "Launch Alice 4 March 2025 11:00 AM"}]},
  {"AXRole": "AXGroup", "AXDescription": "Hi Alice Today at 9:00 AM", "AXChildren": [
    {"AXDescription": "Hi Bob Today at 9:01 AM"},
    {"AXChildren": [{"AXDescription": "Hi Alice Yesterday at 5:00 PM"}]},
    {"AXDescription": "Hi Carol Today at 9:02 AM"}]},
  {"AXDescription": "Nice Bob Today at 9:03 AM"}]})";

TEST(TeamsMessageWalk, UndatedHeadingAndDuplicates) {
  platform::testing::ScopedWorld world(app(kUndatedHeadingWindow));
  EXPECT_THAT(
      findAllTeamsMessages(world.element("tm-w")),
      ElementsAre(TeamsMessage{"Alice", "Launch", "", "Today"}, TeamsMessage{"Bob", "Nice", "10:15 AM", "3 March"},
                  TeamsMessage{"Alice", "Hi", "9:00 AM", "Today"}, TeamsMessage{"Bob", "Hi", "9:01 AM", "Today"},
                  TeamsMessage{"Carol", "Hi", "9:02 AM", "Today"}));
}

// Without a child-date parser (the browser reader's walk) a heading message is
// listed as parsed and its children are walked.
TEST(TeamsMessageWalk, HeadingChildrenOnlyWithAChildDateParser) {
  platform::testing::ScopedWorld world(app(R"({"$id": "tm-w", "AXChildren": [
    {"AXRole": "AXHeading", "AXTitle": "Budget by Bob", "AXChildren": [{"AXDescription": "Approved this Carol Today at 1:00 PM"}]}]})"));
  EXPECT_THAT(findAllTeamsMessages(world.element("tm-w")),
              ElementsAre(TeamsMessage{"Bob", "Budget", "1:00 PM", "Today"}));

  teams::TeamsWalkRules browserLike = desktopWalkRules();
  browserLike.extractDateTimeFromDescription = nullptr;
  EXPECT_THAT(teams::findAllTeamsMessages(world.element("tm-w"), browserLike),
              ElementsAre(TeamsMessage{"Bob", "Budget", "", "Today"},
                          TeamsMessage{"Carol", "Approved this", "1:00 PM", "Today"}));
}

TEST(TeamsMessageWalk, OneReadPerAttributeAndTitlesOfHeadingsOnly) {
  platform::testing::ScopedWorld world(app(R"({"$id": "tm-w", "AXChildren": [
    {"$id": "tm-plain", "AXRole": "AXGroup", "AXTitle": "Plan by Alice", "AXDescription": "Hi Bob Today at 9:00 AM", "AXChildren": []},
    {"$id": "tm-failing", "AXRole": {"$error": "cannotComplete"}, "AXChildren": {"$error": "cannotComplete"}}]})"));
  platform::testing::JournalCapture journal;
  EXPECT_THAT(findAllTeamsMessages(world.element("tm-w")), ElementsAre(TeamsMessage{"Bob", "Hi", "9:00 AM", "Today"}));
  auto lines = journal.lines();
  EXPECT_THAT(attributesRead(lines, "tm-plain"), ElementsAre("AXRole", "AXDescription", "AXChildren"));
  EXPECT_THAT(attributesRead(lines, "tm-failing"), ElementsAre("AXRole", "AXDescription", "AXChildren"));
}

TEST(TeamsMessageWalk, ElementsAtDepthOneHundredAreNeverRead) {
  // The window is depth 0; element i of the chain is at depth i.
  std::string chain = R"({"AXDescription": "Found it Bob Today at 9:00 AM", "$id": "tm-d100"})";
  for (int depth = 99; depth >= 1; --depth) {
    std::string description = depth == 99 ? R"("Found it Alice Today at 9:00 AM")" : R"("")";
    chain = R"({"AXDescription": )" + description + R"(, "AXChildren": [)" + chain + "]}";
  }
  platform::testing::ScopedWorld world(app(R"({"$id": "tm-w", "AXChildren": [)" + chain + "]}"));
  platform::testing::JournalCapture journal;
  EXPECT_THAT(findAllTeamsMessages(world.element("tm-w")),
              ElementsAre(TeamsMessage{"Alice", "Found it", "9:00 AM", "Today"}));
  for (const auto& line : journal.lines()) EXPECT_THAT(line, Not(HasSubstr("tm-d100")));
}

}  // namespace
}  // namespace teams::desktop
