// teams-browser-reader: command line, usage text and the driver that reads the Teams chat open
// in a browser's window and prints one JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-desktop/teams/teams_message.h"

namespace teams::browser {

void printUsage();

// Prints the debug block (when asked and a window was found) and then one
// ReadableExtractionResult or ErrorOutput.
void extractTeamsMessages(std::string_view browserKey, bool debug = false);

// The program: arguments with the program path first; the exit status.
int run(const std::vector<std::string>& args);

}  // namespace teams::browser
