// What the mail readers' tests share: the elements their worlds are built from, and a readable
// form of a message.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/testing.h"
#include "readers/mail/common/mail_records.h"

namespace mail {

// Failure messages show the record's fields rather than its bytes.
inline void PrintTo(const MailMessage& m, std::ostream* os) {
  *os << "{subject: \"" << m.subject << "\", senderName: \"" << m.senderName << "\", senderEmail: \"" << m.senderEmail
      << "\", date: \"" << m.date << "\", body: \"" << m.body << "\"}";
}

namespace testing {

using platform::testing::staticText;

inline std::string heading(std::string_view title) {
  return R"({"AXRole": "AXHeading", "AXTitle": )" + platform::testing::jsonString(title) + "}";
}

inline std::string group(std::string_view children) {
  return R"({"AXRole": "AXGroup", "AXChildren": [)" + std::string(children) + "]}";
}

// The window, "$id" "w", with these children.
inline std::string window(std::string_view children) {
  return R"({"$id": "w", "AXChildren": [)" + std::string(children) + "]}";
}

// A message's fields on one line, or "(none)".
inline std::string described(const std::optional<MailMessage>& m) {
  if (!m) return "(none)";
  return "subject=" + m->subject + "|name=" + m->senderName + "|email=" + m->senderEmail + "|date=" + m->date +
         "|body=" + m->body;
}

}  // namespace testing
}  // namespace mail
