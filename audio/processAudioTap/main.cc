#include "audio/processAudioTap/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, audio::process_audio_tap::run); }
