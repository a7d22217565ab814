// The mail readers' records: one e-mail, and the thread a reader prints. Every field is always
// written, empty or not; the printer sorts the keys.
#pragma once

#include <string>
#include <vector>

#include "shared/json/value.h"

namespace mail {

struct MailMessage {
  std::string subject;
  std::string senderName;
  std::string senderEmail;  // empty when none was found
  std::string date;         // as the reader hands it over, never parsed here
  std::string body;

  json::Value toJson() const;
  friend bool operator==(const MailMessage&, const MailMessage&) = default;
};

struct MailThread {
  std::string topic;
  std::vector<MailMessage> messages;
  std::string timestamp;  // when the record was built: "2025-01-31T12:34:56Z"

  json::Value toJson() const;
};

// The current instant as a thread's time stamp: UTC, whole seconds, ending in "Z".
std::string threadTimestamp();

}  // namespace mail
