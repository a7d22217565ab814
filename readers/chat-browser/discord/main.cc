#include "readers/chat-browser/discord/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, discord::browser::run); }
