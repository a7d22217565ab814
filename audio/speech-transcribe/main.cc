#include "audio/speech-transcribe/cli.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, audio::speech_transcribe::run); }
