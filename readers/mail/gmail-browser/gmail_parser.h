// From the accessibility tree of a browser window that shows an open Gmail thread to the thread's
// subject and its messages, in one depth-first walk. The first suitable heading gives the
// subject; every heading that holds an address opens a message (sender name and address); the
// first date-like text after it gives the date; the recipient block is skipped; the remaining
// static texts, less interface labels, are the body lines. A message is committed when the next
// sender heading opens or when the walk is over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/mail/common/mail_records.h"
#include "shared/accessibility/accessors.h"
#include "shared/accessibility/visited.h"

namespace mail::gmail::browser {

using GmailMessage = MailMessage;

struct GmailWalkRules {
  // Elements at this depth or deeper (the window is depth 0) are never read, neither by the
  // walk nor by the subject search among a heading's children.
  int maxDepth = 0;
};

class GmailParser {
 public:
  explicit GmailParser(const GmailWalkRules& rules) : rules_(rules) {}

  std::vector<GmailMessage> messages;  // committed, in commit order
  std::string currentSubject;          // set at most once, by the first qualifying heading

  // Walks the window; the last message stays open until finish().
  void parse(accessibility::AXUIElementRef window);
  // Commits the message being collected.
  void finish() { commitCurrentMessage(); }

  // Interface noise that is never a body line.
  static bool shouldIgnore(std::string_view text);

  // The first static text of at least 4 characters among the element's children, searching
  // through cells and groups only; "" when none. `depth` is the element's own.
  std::string collectSubjectFromChildren(accessibility::AXUIElementRef element, int depth = 0) const;

 private:
  // What one element of the walk tells.
  void read(accessibility::AXUIElementRef element, int depth);
  void commitCurrentMessage();

  GmailWalkRules rules_;
  accessibility::Visited visited_;

  std::string tempSenderName_;
  std::string tempSenderEmail_;
  std::string tempDate_;
  std::vector<std::string> tempBodyParts_;
  bool inMessage_ = false;
  bool inRecipientSection_ = false;
};

// The visible texts of a subtree, element before children: its value when not empty (any
// role), else its title when not empty and it is a static text or a link. Untrimmed, duplicates
// kept; 20 levels from `element` (depth 0 to 19).
std::vector<std::string> collectText(accessibility::AXUIElementRef element, int depth = 0);

// Whether a date text names a year: "20" followed by two digits, anywhere in it.
bool holdsYear(std::string_view text);

}  // namespace mail::gmail::browser
