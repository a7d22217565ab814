#include "readers/mail/applemail-browser/mail_parser.h"

#include <algorithm>
#include <array>

#include "readers/common/static_texts.h"
#include "readers/mail/common/web_reader.h"
#include "shared/accessibility/walk.h"
#include "shared/text/text.h"

namespace mail::applemail::browser {

namespace {

using accessibility::AXUIElementRef;
using accessibility::Descent;
using accessibility::Next;

// The body collector reads 20 levels, counted from where it starts, as the row texts do.
constexpr int kTextDepthLimit = 20;

// The page title of iCloud Mail, which is also a heading of the page.
constexpr std::string_view kPageTitle = "iCloud.com Mail";

// Labels of iCloud Mail's own controls, mailboxes and page chrome.
constexpr std::array<std::string_view, 34> kIgnoredPhrases = {"Reply",
                                                              "Reply All",
                                                              "Forward",
                                                              "More actions",
                                                              "Bin Message",
                                                              "Move Message\u2026",
                                                              "Compose new message",
                                                              "Hide Mailboxes",
                                                              "Refresh",
                                                              "Settings",
                                                              "Filter",
                                                              "Search",
                                                              "Inbox",
                                                              "VIP",
                                                              "Drafts",
                                                              "Sent",
                                                              "Junk",
                                                              "Bin",
                                                              "Archive",
                                                              "Folders",
                                                              "Add Folder",
                                                              "Mailboxes",
                                                              "System mailboxes",
                                                              "Custom mailboxes",
                                                              "To:",
                                                              "Expand message header",
                                                              "Navigate to icloud.com home page",
                                                              "Mail",
                                                              kPageTitle,
                                                              "Your profile photo",
                                                              "Account",
                                                              "Quick Access",
                                                              "Create",
                                                              "1 Alert"};

constexpr std::array<std::string_view, 9> kUIHeadings = {"Inbox",       "Mailboxes",  "Folders",  "Search",  "Mail",
                                                         "iCloud Mail", "2 Messages", "Messages", kPageTitle};

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

// The first child, or none when the element has no children or an empty list.
std::optional<AXUIElementRef> firstChild(AXUIElementRef element) {
  auto children = accessibility::getChildren(element);
  if (!children || children->empty()) return std::nullopt;
  return children->front();
}

// The roles whose title counts as shown text.
constexpr std::array<std::string_view, 3> kTitledRoles = {"AXStaticText", "AXLink", "AXButton"};

}  // namespace

std::vector<std::string> collectText(AXUIElementRef element, int depth) {
  return collectShownTexts(element, kTitledRoles, depth);
}

bool AppleMailParser::isTimeFormat(std::string_view text) {
  if (text.empty() || text::characterCount(text) >= 10) return false;
  for (std::string_view mark : {":", "AM", "PM", "am", "pm"})
    if (text::contains(text, mark)) return true;
  return false;
}

bool AppleMailParser::isUIHeading(std::string_view text) {
  return isOneOf(text, kUIHeadings) || text::endsWith(text, " Messages");
}

bool AppleMailParser::shouldIgnore(std::string_view text) {
  return isOneOf(text, kIgnoredPhrases) || text::characterCount(text) < 2;
}

std::vector<std::string> AppleMailParser::collectBodyText(AXUIElementRef element, int depth) const {
  return readers::collectStaticTexts(element, kTextDepthLimit, shouldIgnore, depth);
}

void AppleMailParser::parse(AXUIElementRef window) {
  extractInboxRows(window);
  extractOpenEmail(window);

  if (foundOpenEmail && !currentSubject.empty()) {
    messages.push_back(MailMessage{currentSubject, currentSenderName, currentSenderEmail, currentDate,
                                   text::join(currentBodyParts, "\n")});
    if (topic.empty()) topic = currentSubject;
    return;
  }
  // No open message, or one without a subject (a stray button or body text marks one): the
  // list rows that were read are what the page shows.
  messages.insert(messages.end(), inboxMessages.begin(), inboxMessages.end());
  if (topic.empty() && !inboxMessages.empty()) topic = inboxMessages.front().subject;
}

void AppleMailParser::extractInboxRows(AXUIElementRef window) {
  accessibility::walk(window, rules_.maxDepth, inboxVisited_, [&](AXUIElementRef element, int) {
    if (accessibility::getRole(element) != "AXOutline" || accessibility::getDescription(element) != "Messages")
      return Next::descend;
    // The list's children are its rows, each read as a row wherever the limit stands.
    if (auto children = accessibility::getChildren(element))
      for (AXUIElementRef child : *children)
        if (inboxVisited_.firstVisit(child)) parseInboxRow(child);
    return Next::skip;
  });
}

void AppleMailParser::parseInboxRow(AXUIElementRef row) {
  if (accessibility::getRole(row) != "AXRow") return;
  const std::string description = orEmpty(accessibility::getDescription(row));
  if (description.empty()) return;

  std::string sender, date, subject, preview;
  // The row's content lies three levels down, always through the first child.
  std::optional<AXUIElementRef> content = row;
  for (int step = 0; step < 3 && content; ++step) content = firstChild(*content);
  if (content) {
    if (auto children = accessibility::getChildren(*content)) {
      for (AXUIElementRef child : *children) {
        const auto role = accessibility::getRole(child);
        if (role == "AXStaticText") {
          const std::string value = orEmpty(accessibility::getValue(child));
          if (value.empty()) continue;
          if (sender.empty())
            sender = value;
          else if (isTimeFormat(value))
            date = value;
          else if (subject.empty())
            subject = value;
        } else if (role == "AXGroup") {
          if (std::string joined = text::join(collectText(child), " "); !joined.empty()) preview = std::move(joined);
        }
      }
    }
  }
  if (sender.empty()) sender = description.substr(0, description.find(' '));
  if (!sender.empty() || !subject.empty())
    inboxMessages.push_back(
        MailMessage{std::move(subject), std::move(sender), "", std::move(date), std::move(preview)});
}

void AppleMailParser::extractOpenEmail(AXUIElementRef window) {
  accessibility::walk(window, rules_.maxDepth, openVisited_, [&](AXUIElementRef element, int) -> Descent {
    const std::string role = orEmpty(accessibility::getRole(element));
    const std::string title = orEmpty(accessibility::getTitle(element));
    const std::string value = orEmpty(accessibility::getValue(element));
    auto children = accessibility::getChildren(element);

    // A leaf button: the sender's address, or else the sender's name.
    if (role == "AXButton" && !title.empty() && children && children->empty()) {
      if (text::contains(title, "@")) {
        if (currentSenderEmail.empty()) currentSenderEmail = title;
      } else if (!isOneOf(title, kIgnoredPhrases) && currentSenderName.empty()) {
        currentSenderName = title;
        foundOpenEmail = true;
      }
    }
    if (role == "AXHeading" && !title.empty() && !isUIHeading(title) && currentSubject.empty()) {
      currentSubject = title;
      foundOpenEmail = true;
    }
    if (role == "AXStaticText" && !value.empty() && isTimeFormat(value) && currentDate.empty()) currentDate = value;

    // The message body is a web area of its own; the walk does not enter it.
    if (role == "AXWebArea" && title == "iCloud Mail") {
      std::vector<std::string> body = collectBodyText(element);
      if (!body.empty()) {
        currentBodyParts.insert(currentBodyParts.end(), body.begin(), body.end());
        foundOpenEmail = true;
      }
      return {Next::skip};
    }
    return {Next::descend, std::move(children)};
  });
}

}  // namespace mail::applemail::browser
