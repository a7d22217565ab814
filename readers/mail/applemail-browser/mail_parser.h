// From the focused browser window that shows iCloud Mail to mail records, in two passes over the
// window: the rows of the message list (sender, date, subject, preview) and the open message
// (sender, address, subject, date, body). An open message with a subject is the result;
// otherwise the list rows are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/mail/common/mail_records.h"
#include "shared/accessibility/accessors.h"
#include "shared/accessibility/visited.h"

namespace mail::applemail::browser {

struct AppleMailWalkRules {
  // Elements at this depth or deeper (the window is depth 0) are never read by the two passes.
  int maxDepth = 0;
};

class AppleMailParser {
 public:
  explicit AppleMailParser(const AppleMailWalkRules& rules) : rules_(rules) {}

  // The result, filled by parse().
  std::vector<MailMessage> messages;
  std::string topic;

  // What the open-message pass found.
  bool foundOpenEmail = false;
  std::string currentSenderName;
  std::string currentSenderEmail;
  std::string currentSubject;
  std::string currentDate;
  std::vector<std::string> currentBodyParts;
  // What the list pass found.
  std::vector<MailMessage> inboxMessages;

  // Runs both passes over the window and chooses the result; once per parser.
  void parse(accessibility::AXUIElementRef window);

  // A short clock or date text: fewer than 10 characters, holding ":", "AM", "PM", "am" or "pm".
  static bool isTimeFormat(std::string_view text);
  // Headings of the page itself, never a subject.
  static bool isUIHeading(std::string_view text);
  // Interface labels and one-character texts, never body text.
  static bool shouldIgnore(std::string_view text);

  // The texts of a mail web area below `element`, trimmed, less ignored ones; 20 levels.
  std::vector<std::string> collectBodyText(accessibility::AXUIElementRef element, int depth = 0) const;

 private:
  void extractInboxRows(accessibility::AXUIElementRef window);
  void parseInboxRow(accessibility::AXUIElementRef row);
  void extractOpenEmail(accessibility::AXUIElementRef window);

  AppleMailWalkRules rules_;
  accessibility::Visited inboxVisited_;
  accessibility::Visited openVisited_;
};

// The texts of one part of a list row, element before children: its value when not empty (any
// role), else its title when not empty and it is a static text, a link or a button. Untrimmed;
// 20 levels from `element`.
std::vector<std::string> collectText(accessibility::AXUIElementRef element, int depth = 0);

}  // namespace mail::applemail::browser
