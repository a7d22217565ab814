// Standard output of the programs. Every result goes through here, so that a result that could
// not be written is known when the run ends (see run_main.h).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "shared/program/wake.h"

namespace program {

// The status of a run whose result could not be written.
inline constexpr int kResultLost = 74;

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

// Records that the result is lost as a failed write with `error` would (the run ends with 74 and
// its line), unless a write failed first. For a loss seen without a write.
void noteStdoutLost(int error);

// The line of a run whose result could not be written: "<program>: the result could not be
// written to standard output: <the error's description>".
std::string lostResultLine(std::string_view program, int error);

// Ends the program as its next line would end it now that standard output's reader is gone, once
// what stands is back: `error` is what that write would fail with (StdoutWatch). A pipe or socket
// (EPIPE) ends it by SIGPIPE, or, where SIGPIPE is ignored, with 74 and the lost result's line, as
// any other error does (EIO for a terminal that hung up).
[[noreturn]] void endAsALostLineWould(int error);

// Watches standard output, while it exists, for its reader going away while nothing is written: a
// host that goes away (a crash too) closes its end of the pipe or socket, a terminal hangs up, and
// poll() reports that without a write. A file has no reader to lose and is not watched, nor is a
// terminal's line that is still there. Waiting costs nothing: the watch's thread sleeps in poll()
// until the reader goes or the watch does.
class StdoutWatch {
 public:
  // `onGone` runs once, on the watch's thread, when the reader has gone, unless the watch has
  // gone first, with what a write would now fail with: EPIPE (a pipe or socket) or EIO (a
  // terminal). The thread and its pipe are made here (std::system_error when they cannot be).
  explicit StdoutWatch(std::function<void(int error)> onGone);
  // No call of onGone is under way or to come once this returns; one that never returns (an end)
  // holds this up until the process ends.
  ~StdoutWatch();
  StdoutWatch(const StdoutWatch&) = delete;
  StdoutWatch& operator=(const StdoutWatch&) = delete;

 private:
  std::function<void(int)> onGone_;
  std::optional<Wake> wake_;
  std::mutex mutex_;
  bool gone_ = false;  // under mutex_
  std::thread thread_;
};

}  // namespace program
