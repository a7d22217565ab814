#include <string>
#include <vector>

#include "readers/chat-browser/discord/driver.h"

int main(int argc, char** argv) { return discord::web::run(std::vector<std::string>(argv, argv + argc)); }
