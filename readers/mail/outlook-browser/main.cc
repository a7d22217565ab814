#include "readers/mail/outlook-browser/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, mail::outlook::browser::run); }
