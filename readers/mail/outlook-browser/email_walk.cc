#include "readers/mail/outlook-browser/email_walk.h"

#include <array>
#include <optional>
#include <span>

#include "shared/accessibility/walk.h"
#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace mail::outlook::browser {

// Each with a literal that any match holds: a text without it is not searched.
const text::GuardedPattern kDateAndTime{R"(^[A-Za-z]{3}\s+\d{1,2}/\d{1,2}/\d{4}\s+\d{1,2}:\d{2}$)", "/"};
const text::GuardedPattern kClockTime{R"(^\d{1,2}:\d{2}(AM|PM)?$)", ":"};

namespace {

using accessibility::AXUIElementRef;
using accessibility::Next;
using accessibility::Visited;

// Titles of the page's own controls and chrome, never a subject.
constexpr std::array<std::string_view, 5> kNotSubjects = {"Outlook", "Reply", "Forward", "Apps", "More actions"};

// The subject search ends below this depth; descent into further children stops at this depth
// once a body is held. Both count from the window.
constexpr int kSubjectDepthLimit = 10;
constexpr int kBodyDescentDepth = 5;

// A body container's title longer than this replaces a shorter body found earlier.
constexpr std::size_t kLongBody = 100;

// Runs of white space inside a subject become one blank.
std::string collapseSpaces(const std::string& s) {
  const text::Regex* regex = text::Regex::get(R"(\s{2,})");
  return regex ? regex->replaceAll(s, " ") : s;
}

bool isSubjectCandidate(const std::string& trimmed) {
  for (std::string_view word : kNotSubjects)
    if (text::contains(trimmed, word)) return false;
  return true;
}

void traverse(AXUIElementRef element, int d, const OutlookWalkRules& rules, EmailData& data, bool& subjectFound,
              Visited& visited) {
  if (d >= rules.maxDepth || !visited.firstVisit(element)) return;

  const auto role = accessibility::getRole(element);
  const auto title = accessibility::getTitle(element);
  const auto description = accessibility::getDescription(element);
  const auto value = accessibility::getValue(element);

  if (!subjectFound && d < kSubjectDepthLimit && title && !title->empty() &&
      (role == "AXHeading" || role == "AXStaticText" || role == "AXGroup")) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(*title);
    if (isSubjectCandidate(trimmed)) {
      data.subject = collapseSpaces(trimmed);
      subjectFound = true;
    }
  }

  if (description) {
    if (text::startsWith(*description, "From: ")) {
      if (data.from.empty()) data.from = text::trimWhitespaceAndNewlines(text::dropFirstCharacters(*description, 6));
    } else if (text::startsWith(*description, "To: ") && data.to.empty()) {
      data.to = text::trimWhitespaceAndNewlines(text::dropFirstCharacters(*description, 4));
    }
  }

  if (value && kDateAndTime.matchesAnywhere(*value)) {
    const std::vector<std::string_view> parts = text::splitViews(*value, " ");
    if (parts.size() > 2) {
      if (data.date.empty()) data.date = std::string(parts[0]) + " " + std::string(parts[1]);
      if (data.time.empty()) data.time = parts.back();
    }
  }

  const bool bodyContainer =
      accessibility::getRoleDescription(element) == "document" || role == "AXWebArea" || role == "AXScrollArea";
  if (bodyContainer && title && !title->empty()) {
    std::string trimmed = text::trimWhitespaceAndNewlines(*title);
    if (text::characterCount(trimmed) > kLongBody || data.bodyLines.empty()) data.bodyLines = {std::move(trimmed)};
  }

  if (auto children = accessibility::getChildren(element)) {
    for (AXUIElementRef child : *children)
      if (data.bodyLines.empty() || d < kBodyDescentDepth) traverse(child, d + 1, rules, data, subjectFound, visited);
  }
}

// One list row's value, "<sender> <subject…> <time> <preview…>"; none without a sender address.
std::optional<OutlookEmail> parseListRow(const std::string& value) {
  const std::vector<std::string_view> parts = text::splitViews(value, " ");
  if (parts.size() <= 2 || !text::contains(parts[0], "@")) return std::nullopt;
  const std::span<const std::string_view> words(parts);

  std::string subject, time, preview;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!kClockTime.matchesAnywhere(parts[i])) continue;
    subject = text::joinViews(words.subspan(1, i - 1), " ");
    time = parts[i];
    std::size_t previewStart = i + 1;
    // "10:30 AM": the suffix after the blank belongs to the time too.
    const bool suffixed = text::endsWith(time, "AM") || text::endsWith(time, "PM");
    if (!suffixed && previewStart < parts.size() && (parts[previewStart] == "AM" || parts[previewStart] == "PM"))
      time += " " + std::string(parts[previewStart++]);
    if (previewStart < parts.size()) {
      preview = text::joinViews(words.subspan(previewStart), " ");
      if (text::endsWith(preview, " selected")) preview.resize(preview.size() - 9);
    }
    break;
  }
  return OutlookEmail{text::trimWhitespaceAndNewlines(subject), text::trimWhitespaceAndNewlines(parts[0]), "", "Today",
                      text::trimWhitespaceAndNewlines(time),    text::trimWhitespaceAndNewlines(preview)};
}

}  // namespace

json::Value OutlookEmail::toJson() const {
  json::Value v = json::Value::object();
  v["subject"] = subject;
  v["from"] = from;
  v["to"] = to;
  v["date"] = date;
  v["time"] = time;
  v["body"] = body;
  return v;
}

OutlookEmail EmailData::toOutlookEmail() const {
  return OutlookEmail{subject.empty() ? "No Subject" : subject,
                      from,
                      to,
                      date,
                      time,
                      text::trimWhitespaceAndNewlines(text::join(bodyLines, "\n"))};
}

std::vector<OutlookEmail> findOutlookEmails(AXUIElementRef element, const OutlookWalkRules& rules, int depth) {
  std::vector<OutlookEmail> out;
  accessibility::walk(
      element, rules.maxDepth,
      [&](AXUIElementRef candidate, int at) {
        if (accessibility::getDescription(candidate) != "Email message") return Next::descend;
        if (EmailData data = extractEmailFromGroup(candidate, rules, at); data.isValid())
          out.push_back(data.toOutlookEmail());
        return Next::skip;
      },
      depth);
  return out;
}

EmailData extractEmailFromGroup(AXUIElementRef group, const OutlookWalkRules& rules, int depth) {
  EmailData data;
  bool subjectFound = false;
  Visited visited;
  traverse(group, depth, rules, data, subjectFound, visited);
  return data;
}

std::vector<OutlookEmail> findEmailsFromList(AXUIElementRef element, const OutlookWalkRules& rules, int depth) {
  std::vector<OutlookEmail> out;
  accessibility::walk(
      element, rules.maxDepth,
      [&](AXUIElementRef candidate, int) {
        if (accessibility::getRole(candidate) == "AXMenuItem")
          if (auto value = accessibility::getValue(candidate); value && !value->empty())
            if (auto email = parseListRow(*value)) {
              out.push_back(std::move(*email));
              return Next::skip;
            }
        return Next::descend;
      },
      depth);
  return out;
}

}  // namespace mail::outlook::browser
