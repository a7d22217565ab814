#include "audio/speechConsentCheck/driver.h"
#include "shared/program/run_main.h"

int main(int argc, char** argv) { return program::runMain(argc, argv, audio::speech_consent_check::run); }
