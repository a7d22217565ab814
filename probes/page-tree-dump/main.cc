#include "probes/page-tree-dump/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, probes::page_tree_dump::run); }
