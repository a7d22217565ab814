#include "probes/default-browser-probe/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, probes::default_browser_probe::run); }
