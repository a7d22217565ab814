#include "readers/chat-browser/slack/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, slack::browser::run); }
