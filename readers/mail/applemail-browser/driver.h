// applemail-browser-reader: iCloud Mail in a supported web browser, printed as one MailThread
// (the open message, or else the rows of the message list), or as an error record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/mail/applemail-browser/mail_parser.h"

namespace mail::applemail::browser {

inline constexpr AppleMailWalkRules kWalkRules{.maxDepth = 100};

// "Usage: applemail-browser-reader <browser>".
void printUsage();

// Reads the browser's focused window and prints the thread, or the error record of the step
// that failed.
void extractAppleMailContent(std::string_view browserKey);

// The program: a browser key (further arguments are ignored); without one, the usage line and
// status 1. Every run of the driver ends with 0.
int run(const std::vector<std::string>& args);

}  // namespace mail::applemail::browser
