// teams-desktop-reader: command line, usage text and the driver that reads the
// open Teams chat and prints one JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/chat-desktop/teams/teams_message.h"

namespace teams::desktop {

inline constexpr std::string_view teamsBundleId = "com.microsoft.teams2";
inline constexpr std::string_view teamsOldBundleId = "com.microsoft.teams";
inline constexpr std::string_view teamsAppName = "Microsoft Teams";

void printUsage();

// Prints the debug block (when asked and a window was found) and then one
// ReadableExtractionResult or ErrorOutput.
void extractTeamsMessages(bool debug = false);

// The program: arguments with the program path first; the exit status (always
// 0).
int run(const std::vector<std::string>& args);

}  // namespace teams::desktop
