#include "audio/audio-capture-consent/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, audio::audio_capture_consent::run); }
