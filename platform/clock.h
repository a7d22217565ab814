// Clock seam: the wall clock and the user's time zone of the simulated desktop.
#pragma once

#include <chrono>
#include <string>

namespace platform::clock {

// The current instant. A world with "now" stands the wall clock still at that instant.
std::chrono::system_clock::time_point now();
// The user's IANA time zone name; empty means the process time zone (TZ).
std::string timeZone();

}  // namespace platform::clock
