// outlook-browser-reader: the e-mails that Outlook on the web shows in a supported web browser,
// printed as one OutlookMailbox, or as an error record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/mail/outlook-browser/email_walk.h"
#include "shared/json/value.h"

namespace mail::outlook::browser {

inline constexpr OutlookWalkRules kWalkRules{.maxDepth = 100};

// The program's result.
struct OutlookMailbox {
  std::string browser;  // the browser's display name
  std::string url;      // "Unknown" when the window gives none
  std::vector<OutlookEmail> emails;
  std::string timestamp;  // with fractional seconds

  json::Value toJson() const;
};

void printUsage();

// Reads the browser's focused window; prints the debug block (when asked) and the mailbox, or
// the error record of the step that failed.
void extractOutlookEmails(std::string_view browserKey, bool debug = false);

// The program. A browser key, with --debug right after it or right before it; --help/-h first
// prints the usage (status 0); no key prints it with status 1. Every run of the driver ends
// with 0.
int run(const std::vector<std::string>& args);

}  // namespace mail::outlook::browser
