// The world that is current for this process (the journal of platform calls: journal.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal.h"
#include "platform/world.h"

namespace platform {

// The process's world: loaded on first use from the file named by SIMDESK_WORLD (empty
// desktop without it). A malformed file ends the process with one message on standard error
// and exit status 70.
World& currentWorld();

// The process's world after looking at its file again: when the world came from a file that has
// changed since (rewritten, or another file renamed over it), the file is loaded again and its
// world becomes current. A replacement that is malformed or cannot be read is reported once on
// standard error, and the last good world stays. The seam calls that begin a look at the
// desktop (the running applications, an application's element, the trust check, the window
// list, the application for an address) call this; attribute reads do not. While a WorldHold
// lives, only the first look checks the file.
//
// Only the world in use is kept: a replaced world is freed, with every element of it, unless a
// hold lives (see WorldHold). Main thread only, as the looks are.
World& freshWorld();

// Holds the desktop still for a read snapshot (shared/accessibility/read_snapshot.h), which takes
// one for its life, so that a run or a poll sees one world: while holds live, the first look
// checks the world file and later looks keep the world it found. A world that first look
// replaced is kept until the last hold ends, since elements taken before it may still be read.
// Outside a hold a look may replace the world, and an element taken before it is not to be read
// again. Holds nest.
class WorldHold {
 public:
  WorldHold();
  ~WorldHold();
  WorldHold(const WorldHold&) = delete;
  WorldHold& operator=(const WorldHold&) = delete;
};

// Ends the process as a malformed world does: "simulated desktop: " and the message as one line
// on standard error, exit status 70; through the program's own end when it has set one.
[[noreturn]] void endWithDesktopFault(const std::string& message);
// The program's own end for a desktop fault (one that first puts back what the program changed on
// the desktop): it writes the line, which has no line feed, and ends the process with status 70.
void setFaultEnd(void (*end)(std::string_view line));

// Replaces the process's world (tests build worlds in process); returns the previous one. An
// installed world is not looked for in a file.
std::unique_ptr<World> installWorld(std::unique_ptr<World> world);

}  // namespace platform
