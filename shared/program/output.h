// Standard output of the programs. Every result goes through here, so that a result that could
// not be written is known when the run ends (see run_main.h).
#pragma once

#include <functional>
#include <string_view>

namespace program {

// Writes the bytes to standard output at once, with no buffering of the standard library's (so
// that plain lines keep their place before a document, and a line goes out in one write), one
// caller at a time. A failure is remembered, not reported here.
void writeStdout(std::string_view bytes);

// Writes every byte to the descriptor, resuming after interrupted or partial writes and waiting
// while a descriptor that does not block is full; false on a failure (errno tells which).
bool writeAll(int fd, std::string_view bytes);

// The error number of the first write to standard output that failed; 0 when none did.
int stdoutWriteError();

// From now on `onLost` runs once, on the thread whose write to standard output fails first (a
// host that went away, a full disk), unless set again; an empty function takes it back, and no
// call is under way once that returns. A streaming program stops then.
void whenStdoutLost(std::function<void()> onLost);

}  // namespace program
