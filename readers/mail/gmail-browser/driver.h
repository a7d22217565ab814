// gmail-browser-reader: the Gmail thread open in a supported web browser, printed as one
// GmailThread with the page's address, or as an error record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/mail/gmail-browser/gmail_parser.h"
#include "shared/json/value.h"

namespace mail::gmail::browser {

inline constexpr GmailWalkRules kWalkRules{.maxDepth = 100};

// The thread as printed: a MailThread with the address of the page in front.
struct GmailThread {
  std::string url;  // "Unknown" when the window gives none
  std::string topic;
  std::vector<GmailMessage> messages;
  std::string timestamp;

  json::Value toJson() const;
};

// "Usage: gmail-browser-reader <browser>".
void printUsage();

// Reads the browser's focused window and prints the thread, or the error record of the step
// that failed.
void extractGmailContent(std::string_view browserKey);

// The program: a browser key (further arguments are ignored); without one, the usage line and
// status 1. Every run of the driver ends with 0.
int run(const std::vector<std::string>& args);

}  // namespace mail::gmail::browser
