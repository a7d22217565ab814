// The e-mails that Outlook on the web shows in a browser window: first the message groups the
// page describes as "Email message" (an open conversation), else the rows of the message list.
// Depths count from the window (depth 0) in every walk.
#pragma once

#include <string>
#include <vector>

#include "shared/accessibility/accessors.h"
#include "shared/accessibility/visited.h"
#include "shared/json/value.h"
#include "shared/text/regex.h"

namespace mail::outlook::browser {

// A message's date and time ("Wed 1/15/2025 9:12": three letters, a date with slashes, a clock
// time), and a list row's clock time (with "AM" or "PM" written straight after it or not at all).
extern const text::GuardedPattern kDateAndTime;
extern const text::GuardedPattern kClockTime;

struct OutlookWalkRules {
  // Elements at this depth or deeper are never read.
  int maxDepth = 0;
};

// One e-mail as printed.
struct OutlookEmail {
  std::string subject;  // "No Subject" for a message group without one
  std::string from;
  std::string to;    // always empty for a list row
  std::string date;  // "Today" for every list row
  std::string time;
  std::string body;  // the message text, or a list row's preview

  json::Value toJson() const;
  friend bool operator==(const OutlookEmail&, const OutlookEmail&) = default;
};

// What the walk of one message group has found so far.
class EmailData {
 public:
  std::string subject;
  std::string from;
  std::string to;
  std::string date;
  std::string time;
  std::vector<std::string> bodyLines;  // at most one text: the body chosen so far

  // A subject or a sender was found.
  bool isValid() const { return !subject.empty() || !from.empty(); }
  OutlookEmail toOutlookEmail() const;
};

// The message groups below `element`, each read whole; a group inside a group is part of the
// outer one.
std::vector<OutlookEmail> findOutlookEmails(accessibility::AXUIElementRef element, const OutlookWalkRules& rules,
                                            int depth = 0);

// One message group found at `depth`: subject, sender, recipients, date, time and body from its
// subtree.
EmailData extractEmailFromGroup(accessibility::AXUIElementRef group, const OutlookWalkRules& rules, int depth = 0);

// The rows of the message list: menu items whose value reads "<sender address> <subject…>
// <clock time> <preview…>".
std::vector<OutlookEmail> findEmailsFromList(accessibility::AXUIElementRef element, const OutlookWalkRules& rules,
                                             int depth = 0);

}  // namespace mail::outlook::browser
