#include "readers/mail/gmail-browser/gmail_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "readers/mail/common/web_reader.h"
#include "shared/accessibility/walk.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace mail::gmail::browser {

namespace {

using accessibility::AXUIElementRef;
using accessibility::Next;

// Labels of Gmail's own controls and of pages that are sometimes open in the same window.
constexpr std::array<std::string_view, 39> kIgnoredPhrases = {"Reply",
                                                              "Reply all",
                                                              "Forward",
                                                              "Translate message",
                                                              "Star",
                                                              "Not starred",
                                                              "Show details",
                                                              "to me",
                                                              "Unknown Profile Photo",
                                                              "Click to reply",
                                                              "More",
                                                              "Labels",
                                                              "Search",
                                                              "Support",
                                                              "Google apps",
                                                              "Google Account",
                                                              "Compose",
                                                              "Inbox",
                                                              "Starred",
                                                              "Snoozed",
                                                              "Sent",
                                                              "Drafts",
                                                              "More labels",
                                                              "Move to",
                                                              "Delete",
                                                              "Report spam",
                                                              "Archive",
                                                              "Back to Inbox",
                                                              "Newer",
                                                              "Older",
                                                              "Input tools",
                                                              "Select input tool",
                                                              "Print all",
                                                              "In new window",
                                                              "Add reaction",
                                                              "More message options",
                                                              "Gmail",
                                                              "Where work happens | Slack",
                                                              "Google Antigravity Auth Success"};

// Fragments of browser-tab and window titles.
constexpr std::array<std::string_view, 9> kTabTitlePatterns = {
    " - Slack", " - Gmail", " - Google", " - Chrome", " - Brave", " - Arc", " | Slack", "(DM)", "Velmo Team"};

// Headings of the page's navigation, never the thread's subject.
constexpr std::array<std::string_view, 15> kNavigationHeadings = {
    "Search", "Search mail",  "Gmail", "Labels",  "Conversations", "Main menu", "Chat",  "Meet",
    "Mail",   "HTML content", "Inbox", "Starred", "Snoozed",       "Sent",      "Drafts"};

// A heading of the page's chrome (account, search, menus) names the user, not a sender.
constexpr std::array<std::string_view, 5> kChromeTitleMarkers = {"Main menu", "Google Account", "GmailSearch",
                                                                 "Search mail", "Google apps"};
constexpr std::array<std::string_view, 2> kChromeTextMarkers = {"Main menu", "Google Account:"};

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& probes) {
  return std::any_of(probes.begin(), probes.end(), [&](std::string_view p) { return text::contains(text, p); });
}

bool isIgnoredPhrase(std::string_view text) { return isOneOf(text, kIgnoredPhrases); }

// "ago" as the last word ("2 hours ago"), not the end of a longer word ("Chicago").
bool endsWithAgo(std::string_view text) {
  static const text::Regex* const pattern = text::Regex::get("\\bago\\z");
  // Only the word boundary needs the search: the text must end in "ago".
  return text::endsWith(text, "ago") && pattern && pattern->matchesAnywhere(text);
}

// The roles whose title counts as shown text.
constexpr std::array<std::string_view, 2> kTitledRoles = {"AXStaticText", "AXLink"};

}  // namespace

std::vector<std::string> collectText(AXUIElementRef element, int depth) {
  return collectShownTexts(element, kTitledRoles, depth);
}

bool holdsYear(std::string_view text) {
  static const text::Regex* const pattern = text::Regex::get("20[0-9]{2}");
  return text::contains(text, "20") && pattern && pattern->matchesAnywhere(text);
}

bool GmailParser::shouldIgnore(std::string_view text) {
  if (isIgnoredPhrase(text)) return true;
  if (text::characterCount(text) < 2) return true;
  if (text == "to " || text == "me") return true;
  if (endsWithAgo(text)) return true;
  if (containsAny(text, kTabTitlePatterns)) return true;
  if (text::contains(text, "\n")) {
    for (const std::string& piece : text::split(text, "\n")) {
      const std::string trimmed = text::trimBlanks(piece);
      if (trimmed == "Gmail" || containsAny(trimmed, kTabTitlePatterns)) return true;
    }
  }
  return false;
}

std::string GmailParser::collectSubjectFromChildren(AXUIElementRef element, int depth) const {
  std::string found;
  accessibility::walk(
      element, rules_.maxDepth,
      [&](AXUIElementRef candidate, int at, std::optional<AXUIElementRef> parent) {
        if (parent) {
          auto role = accessibility::getRole(candidate);
          if (role == "AXStaticText") {
            if (auto value = accessibility::getValue(candidate); value && !value->empty()) {
              std::string trimmed = text::trimWhitespaceAndNewlines(*value);
              if (text::characterCount(trimmed) >= 4 && !isIgnoredPhrase(trimmed)) {
                found = std::move(trimmed);
                return Next::stop;
              }
            }
            return Next::skip;
          }
          if (role != "AXCell" && role != "AXGroup") return Next::skip;
        }
        // Children would stand at the limit: their list is not read.
        return at + 1 >= rules_.maxDepth ? Next::skip : Next::descend;
      },
      depth);
  return found;
}

void GmailParser::parse(AXUIElementRef window) {
  accessibility::walk(window, rules_.maxDepth, visited_, [&](AXUIElementRef element, int depth) {
    read(element, depth);
    return Next::descend;
  });
}

void GmailParser::read(AXUIElementRef element, int depth) {
  const std::string role = accessibility::getRole(element).value_or("");
  const std::string roleDescription = accessibility::getRoleDescription(element).value_or("");
  const std::string title = accessibility::getTitle(element).value_or("");
  const std::string value = accessibility::getValue(element).value_or("");
  const std::string help = accessibility::getHelp(element).value_or("");

  // Subject: the first heading that is not navigation and names no sender.
  if (currentSubject.empty() && role == "AXHeading") {
    std::string candidate = title.empty() ? collectSubjectFromChildren(element, depth) : title;
    if (!candidate.empty() && !isOneOf(candidate, kNavigationHeadings) && !text::contains(candidate, "@") &&
        !text::contains(candidate, "Verified Sender"))
      currentSubject = std::move(candidate);
  }

  // Sender heading: a heading outside the page chrome whose text holds an address. Its text is
  // its title, or else the texts below it (read only for headings).
  bool senderHeading = false;
  std::string headingText;
  if ((role == "AXHeading" || roleDescription == "heading") && !containsAny(title, kChromeTitleMarkers)) {
    headingText = title.empty() ? text::join(collectText(element), " ") : title;
    // With a title, the heading text is the title itself.
    senderHeading = !containsAny(headingText, kChromeTextMarkers) && text::contains(headingText, "@");
  }
  if (senderHeading) {
    commitCurrentMessage();
    inMessage_ = true;
    const std::vector<std::string> words = text::split(headingText, " ");
    const auto address =
        std::find_if(words.begin(), words.end(), [](const std::string& w) { return text::contains(w, "@"); });
    tempSenderEmail_ = *address;
    auto nameEnd = std::find(words.begin(), address, "Verified");
    tempSenderName_ = text::trimBlanks(text::join(std::vector<std::string>(words.begin(), nameEnd), " "));
  }

  // The description is needed by two steps, and only on some elements.
  std::optional<std::string> description;
  auto describe = [&]() -> const std::string& {
    if (!description) description = accessibility::getDescription(element).value_or("");
    return *description;
  };

  // Date: the first date-like text from the sender heading on, whatever the element's role.
  if (inMessage_ && tempDate_.empty()) {
    if (holdsYear(help)) {
      tempDate_ = help;
    } else if (holdsYear(describe())) {
      tempDate_ = describe();
    } else if (text::contains(value, " AM") || text::contains(value, " PM") || text::contains(value, ", 20")) {
      tempDate_ = value;
    }
  }

  if (inRecipientSection_ && (role == "AXPopUpButton" || role == "AXButton") &&
      (text::contains(title, "Show details") || text::contains(describe(), "Show details")))
    inRecipientSection_ = false;

  if (inMessage_ && role == "AXStaticText" && !value.empty()) {
    if (text::contains(value, "bcc:") || text::contains(value, "cc:") || text::startsWith(value, "to "))
      inRecipientSection_ = true;

    if (!senderHeading && !inRecipientSection_) {
      std::string line = text::trimWhitespaceAndNewlines(value);
      if (line != tempDate_ && !text::contains(line, tempSenderEmail_) && !shouldIgnore(line) &&
          (tempBodyParts_.empty() || tempBodyParts_.back() != line))
        tempBodyParts_.push_back(std::move(line));
    }
  }
}

void GmailParser::commitCurrentMessage() {
  if (inMessage_) {
    std::string body = text::join(tempBodyParts_, "\n");
    if (!body.empty())
      messages.push_back(GmailMessage{currentSubject, tempSenderName_, tempSenderEmail_, tempDate_, std::move(body)});
  }
  tempSenderName_.clear();
  tempSenderEmail_.clear();
  tempDate_.clear();
  tempBodyParts_.clear();
  inMessage_ = false;
  inRecipientSection_ = false;
}

}  // namespace mail::gmail::browser
