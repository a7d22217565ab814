#include "readers/chat-desktop/slack/action_labels.h"

#include <gtest/gtest.h>

#include <array>

namespace slack {
namespace {

TEST(SlackActionLabelsTest, LabelsCountOnlyAsWholeWords) {
  struct Case {
    const char* title;
    const char* label;
    bool expected;
  };
  const Case cases[] = {
      {"Edit", "Edit", true},
      {"edit message", "Edit", true},
      {"Quick EDIT", "Edit", true},
      {"Edit-history", "Edit", true},
      {"Edith", "Edit", false},
      {"Meredith", "Edit", false},
      {"Pinto", "Pin", false},
      {"Pin", "Pin", true},
      {"Pin_1", "Pin", false},
      {"Pin2", "Pin", false},
      {"Pin\u0301", "Pin", false},
      {"Reply in thread", "Reply in thread", true},
      {"reply IN thread", "Reply in thread", true},
      {"Reply in threads", "Reply in thread", false},
      {"Replying", "Reply", false},
      {"Reply all", "Reply", true},
      {"Alice Smith", "Share", false},
      {"Sharelle", "Share", false},
      {"", "Edit", false},
      {"Edit", "", false},
      {"a\\Eb", "a\\Eb", true},
      // Letters outside ASCII that fold to the label's letters.
      {"\u017Fhare", "Share", true},
      {"Reply in \u0165hread", "Reply in thread", false},
      {"share it", "\u017Fhare", true},
      {"\u212Aeep", "Keep", true},
  };
  for (const Case& c : cases) EXPECT_EQ(containsLabelWord(c.title, c.label), c.expected) << c.title << " / " << c.label;
}

TEST(SlackActionLabelsTest, ExactLetterCaseWhenAsked) {
  struct Case {
    const char* title;
    const char* label;
    bool expected;
  };
  const Case cases[] = {
      {"Pin", "Pin", true},
      {"Quick Pin", "Pin", true},
      {"pin", "Pin", false},
      {"PIN it", "Pin", false},
      {"Pinto", "Pin", false},
      {"reply in thread", "Reply in thread", false},
      {"Reply in thread", "Reply in thread", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(containsLabelWord(c.title, c.label, LabelCase::exact), c.expected) << c.title << " / " << c.label;
}

TEST(SlackActionLabelsTest, AnyOfSeveralLabels) {
  constexpr std::array<std::string_view, 3> labels = {"Edit", "Pin", "View thread"};
  EXPECT_TRUE(containsAnyLabelWord("View Thread", labels));
  EXPECT_TRUE(containsAnyLabelWord("Pin to channel", labels));
  EXPECT_FALSE(containsAnyLabelWord("Edith Pinto", labels));
  EXPECT_FALSE(containsAnyLabelWord("Edit", std::span<const std::string_view>{}));
  EXPECT_FALSE(containsAnyLabelWord("view thread", labels, LabelCase::exact));
  EXPECT_TRUE(containsAnyLabelWord("Pin to channel", labels, LabelCase::exact));
}

}  // namespace
}  // namespace slack
