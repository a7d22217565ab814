#include "audio/text-vectorize/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, audio::text_vectorize::run); }
