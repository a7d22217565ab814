#include "readers/chat-desktop/teams/message_walk.h"

#include <array>
#include <string_view>

#include "shared/accessibility/read_snapshot.h"
#include "shared/accessibility/walk.h"
#include "shared/text/text.h"

namespace teams {
namespace {

using namespace std::string_view_literals;

// What the walk reads from every element it visits; a heading's title is read on its own.
constexpr std::array kMessageWalkReads = {"AXRole"sv, "AXDescription"sv, "AXChildren"sv};

struct Walk {
  const TeamsWalkRules& rules;
  std::string& currentDate;
  std::string& currentTime;
  // Dropping a repeat as each subtree's list is built keeps the first in walk
  // order, which is the same as dropping it once over the whole walk; one list
  // for the walk keeps it linear.
  UniqueTeamsMessages found;

  void setRunning(const DateTime& pair) {
    currentDate = pair.date;
    currentTime = pair.time;
  }

  // A heading message that takes its date and time from the first child whose
  // description names one; nothing when no child does.
  std::optional<TeamsMessage> datedFromChildren(accessibility::AXUIElementRef heading, const TeamsMessage& parsed) {
    auto children = accessibility::getChildren(heading);
    if (!children) return std::nullopt;
    for (auto child : *children) {
      auto description = accessibility::getDescription(child);
      if (!description) continue;
      if (!text::contains(*description, " at ") && !text::contains(*description, " December ") &&
          !text::contains(*description, " January "))
        continue;
      if (auto pair = rules.extractDateTimeFromDescription(*description)) {
        setRunning(*pair);
        return TeamsMessage{parsed.sender, parsed.message, pair->time, pair->date};
      }
    }
    return std::nullopt;
  }

  accessibility::Next visit(accessibility::AXUIElementRef element) {
    bool listed = false;  // whether this element itself gave a message

    if (accessibility::getRole(element) == "AXHeading") {
      if (auto title = accessibility::getTitle(element)) {
        if (auto pair = rules.parseDateTimeHeading(*title)) {
          setRunning(*pair);
        } else if (text::contains(*title, " by ")) {
          if (auto parsed = rules.parseTeamsHeadingTitle(*title, currentDate, currentTime)) {
            if (rules.extractDateTimeFromDescription) {
              if (auto dated = datedFromChildren(element, *parsed)) {
                found.append(std::move(*dated));
                // The heading's own description and its children are not looked at.
                return accessibility::Next::skip;
              }
            }
            found.append(std::move(*parsed));
            listed = true;
          }
        }
      }
    }

    if (!listed) {
      auto description = accessibility::getDescription(element);
      if (description && !description->empty()) {
        if (auto parsed = rules.parseTeamsMessageDescription(*description)) {
          if (!parsed->date.empty()) currentDate = parsed->date;
          if (!parsed->time.empty()) currentTime = parsed->time;
          found.append(std::move(*parsed));
        }
      }
    }
    return accessibility::Next::descend;
  }
};

}  // namespace

std::vector<TeamsMessage> findTeamsMessages(accessibility::AXUIElementRef element, int depth, std::string& currentDate,
                                            std::string& currentTime, const TeamsWalkRules& rules) {
  accessibility::WalkReads reads(kMessageWalkReads);
  Walk state{rules, currentDate, currentTime, {}};
  accessibility::walk(
      element, rules.maxDepth, [&](accessibility::AXUIElementRef visited, int) { return state.visit(visited); }, depth);
  return state.found.take();
}

std::vector<TeamsMessage> findAllTeamsMessages(accessibility::AXUIElementRef window, const TeamsWalkRules& rules) {
  std::string currentDate;
  std::string currentTime;
  return findTeamsMessages(window, 0, currentDate, currentTime, rules);
}

}  // namespace teams
