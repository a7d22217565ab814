#include "probes/app-text-dump/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, probes::app_text_dump::run); }
