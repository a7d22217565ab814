// How the audio programs write a rate in their diagnostics: the shortest decimal that reads back
// as the same double, always with a fractional part (48000.0, 44100.5).
#pragma once

#include <string>

namespace audio {

std::string rateText(double rate);

}  // namespace audio
