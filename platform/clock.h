// Clock seam: the wall clock and the user's time zone of the simulated desktop. The only way
// to the current instant and zone for the programs.
#pragma once

#include <chrono>
#include <string>

namespace platform::clock {

// The current instant. A world with "now" stands the wall clock still at that instant.
std::chrono::system_clock::time_point now();
// The user's time zone as an identifier the calendar accepts: the world's "timeZone", else the
// process time zone (TZ), resolved once per process. Never empty.
std::string timeZone();

// How many times faster than real time the desktop's timers run: the world's "timeScale"
// (default 1), so that a test of a program that waits need not wait in earnest.
double timeScale();
// Waits `duration` of the desktop's time: duration / timeScale() of real time, at most a day of
// real time at once. False when a signal cut the wait short or the day ran out first (the caller
// looks at its clock and at what the signal asked for, then waits again).
bool sleepFor(std::chrono::nanoseconds duration);
// The desktop's monotonic time, for timers: how long the process has run (counted from its
// first call), in the desktop's time, so that it goes timeScale() times faster than real time.
// It never goes back, even when the time scale changes.
std::chrono::nanoseconds uptime();

}  // namespace platform::clock
