// slack-browser-reader: command line, usage text and the driver that prints one JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-browser/slack/slack_message.h"

namespace slack::browser {

void printUsage();

// Reads Slack in the focused window of the browser named by `browserKey` (any letter case) and
// prints the result (after the debug block when asked) or the error record.
void extractSlackMessages(std::string_view browserKey, bool debug = false);

// A group when the page says so, or when three or more distinct senders other than "Unknown"
// (an empty one included) wrote the messages.
bool decideIsGroup(bool contextIsGroup, const std::vector<SlackMessage>& messages);

// The program. A browser key, with --debug right after it or right before it; --help/-h first
// prints the usage (status 0); no key prints it with status 1. Every run of the driver ends
// with 0.
int run(const std::vector<std::string>& args);

}  // namespace slack::browser
