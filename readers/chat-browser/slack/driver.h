// The program: command line, usage text and the driver that prints one JSON document.
#pragma once

#include <string_view>
#include <vector>

#include "readers/chat-browser/slack/slack_message.h"

namespace slack::browser {

// Handles the command line and runs the reader; the program's exit status.
int runSlackBrowserReader(int argc, const char* const argv[]);

void printUsage();

// Reads Slack in the focused window of the browser named by `browserKey` (any letter case) and
// prints the result (after the debug block when asked) or the error record.
void extractSlackMessages(std::string_view browserKey, bool debug = false);

// A group when the page says so, or when three or more distinct senders other than "Unknown"
// (an empty one included) wrote the messages.
bool decideIsGroup(bool contextIsGroup, const std::vector<SlackMessage>& messages);

}  // namespace slack::browser
