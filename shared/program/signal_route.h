// Within the program library: what the ends (ending.cc) ask of the route of the ending signals
// (signal_route.cc).
#pragma once

namespace program {

// Takes the ending signals for the process's life, once per process (a forked child makes its
// own): std::system_error when the route's thread or pipe cannot be made.
void takeEndingSignals();

}  // namespace program
