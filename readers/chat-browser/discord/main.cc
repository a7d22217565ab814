#include <string>
#include <vector>

#include "readers/chat-browser/discord/driver.h"

int main(int argc, char** argv) { return discord::browser::run(std::vector<std::string>(argv, argv + argc)); }
