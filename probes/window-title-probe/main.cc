#include "probes/window-title-probe/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, probes::window_title_probe::run); }
