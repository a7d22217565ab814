#include "readers/chat-desktop/teams/teams_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace teams {
namespace {

TEST(TeamsDuplicateRule, TextAndSenderDecide) {
  struct Case {
    TeamsMessage listed;
    TeamsMessage candidate;
    bool duplicate;
  };
  const Case cases[] = {
      {{"Alice", "hi", "9:00 AM", "Today"}, {"Alice", "hi", "3:00 PM", "12 March"}, true},
      {{"Alice", "hi", "", ""}, {"Bob", "hi", "", ""}, false},
      {{"Alice", "hi", "", ""}, {"Alice", "Hi", "", ""}, false},
      {{"Alice", "hi", "", ""}, {"alice", "hi", "", ""}, false},
      {{"Alice", "hi", "", ""}, {"Alice", "hi ", "", ""}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isDuplicateTeamsMessage(c.listed, c.candidate), c.duplicate)
        << c.candidate.sender << "/" << c.candidate.message;
}

TEST(TeamsDuplicateRule, ListKeepsTheFirstInOrder) {
  UniqueTeamsMessages list;
  EXPECT_TRUE(list.append({"Alice", "hi", "9:00 AM", "Today"}));
  EXPECT_TRUE(list.append({"Bob", "hi", "9:01 AM", "Today"}));
  EXPECT_FALSE(list.append({"Alice", "hi", "4:00 PM", "Yesterday"}));
  EXPECT_TRUE(list.append({"Alice", "bye", "9:02 AM", "Today"}));
  EXPECT_FALSE(list.append({"Bob", "hi", "", ""}));
  const std::vector<TeamsMessage> expected = {
      {"Alice", "hi", "9:00 AM", "Today"}, {"Bob", "hi", "9:01 AM", "Today"}, {"Alice", "bye", "9:02 AM", "Today"}};
  EXPECT_EQ(list.take(), expected);
}

TEST(TeamsGroupFlag, TitleElseThreeDistinctSenders) {
  struct Case {
    bool contextIsGroup;
    std::vector<const char*> senders;
    bool expected;
  };
  const Case cases[] = {
      {false, {"Alice", "Bob", "Unknown"}, false},
      {false, {"Alice", "Bob", "Unknown", "Carol"}, true},
      {false, {"Alice", "Alice", "Bob", "Bob"}, false},
      {false, {"Alice", "alice", "Bob"}, true},
      {false, {}, false},
      {true, {}, true},
      {true, {"Alice"}, true},
  };
  for (const Case& c : cases) {
    std::vector<TeamsMessage> messages;
    for (const char* sender : c.senders) messages.push_back({sender, "text", "", ""});
    EXPECT_EQ(isGroupConversation(c.contextIsGroup, messages), c.expected) << c.senders.size();
  }
}

}  // namespace
}  // namespace teams
