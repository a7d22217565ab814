#include "readers/chat-browser/teams/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, teams::browser::run); }
