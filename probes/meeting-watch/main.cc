#include "probes/meeting-watch/monitor.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, probes::meeting_watch::run); }
