#include "readers/mail/gmail-browser/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, mail::gmail::browser::run); }
