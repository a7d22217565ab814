// teams-desktop-reader: prints the chat or channel open in the Microsoft Teams
// desktop app as JSON.
#include <string>
#include <vector>

#include "readers/chat-desktop/teams/driver.h"

int main(int argc, char** argv) { return teams::desktop::run(std::vector<std::string>(argv, argv + argc)); }
