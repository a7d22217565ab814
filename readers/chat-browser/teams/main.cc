// teams-browser-reader: prints the Microsoft Teams chat open in a web browser as JSON.
#include <string>
#include <vector>

#include "readers/chat-browser/teams/driver.h"

int main(int argc, char** argv) { return teams::browser::run(std::vector<std::string>(argv, argv + argc)); }
