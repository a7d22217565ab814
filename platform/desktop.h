// The world that is current for this process, and the journal of platform calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace platform {

// The process's world: loaded on first use from the file named by SIMDESK_WORLD (empty
// desktop without it). A malformed file ends the process with one message on standard error
// and exit status 70.
World& currentWorld();

// Replaces the process's world (tests build worlds in process); returns the previous one.
std::unique_ptr<World> installWorld(std::unique_ptr<World> world);

namespace journal {
// True when platform calls are being recorded (SIMDESK_TRACE, or a test's capture).
bool enabled();
// Appends one compact JSON object (without line break) as one line.
void record(std::string_view line);
// A text as a JSON string literal, for the values of a line.
std::string quoted(std::string_view text);
// Test capture: while active, lines go to memory instead of the trace file.
void startCapture();
std::vector<std::string> stopCapture();
}  // namespace journal

}  // namespace platform
