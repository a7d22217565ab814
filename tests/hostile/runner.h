// Runs one of the real executables as a child process, the way the host starts them, and
// captures what it did: standard output and error, exit status or signal, time taken. A deadline
// ends a child that hangs. Meant for tests that feed the programs hostile input.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostile {

// Where the child's standard output (or error) goes.
enum class Output {
  captured,         // a pipe read by the runner
  closed,           // descriptor 1 not open at all
  full,             // /dev/full: every write fails with "no space left"
  brokenPipe,       // a pipe whose read end is closed before the child starts
  stalled,          // a pipe nobody reads, full before the child starts: its first write blocks
  heldUntilSignal,  // a pipe the runner reads only once it has sent its signal (Send)
  // A pipe whose descriptor does not block (O_NONBLOCK, as an event-loop host leaves it), read
  // only once it has been full for 50 ms, or the child has ended: the child finds it full.
  nonBlockingReadLate,
  file,          // a temporary file, read once the child has ended
  appendedFile,  // the same, opened to append and holding `appendedTo` before the child starts
  // A pipe whose reader closes it once it has read a line: a host that went away.
  closedAfterLine,
  // A terminal (a pseudo-terminal, not the child's controlling one) whose other side closes once
  // it has read a line: a terminal window that went away, which hangs the line up.
  terminalHungUpAfterLine
};

// A signal sent once standard output holds `afterLines` lines, or once standard error holds
// `afterError` and then `after` has passed (a start-up line: the program is past its start),
// or else `after` from the start.
struct Send {
  int signal = 0;
  int afterLines = 0;
  std::chrono::milliseconds after{0};
  std::string afterError{};
  int thenSignal = 0;  // sent right after `signal`, when not 0
  // Sent again and again, without pause, until the child is gone (a host that signals until its
  // child has ended, a held Ctrl+C).
  bool storm = false;
};

struct Invocation {
  std::string program;               // an executable in binDirectory(), or a path to one (a name with a '/')
  std::optional<std::string> argv0;  // the name it is started under; default: the path it is started from
  std::vector<std::string> args;
  // SIMDESK_WORLD: this text written to a temporary file, or a path as given (worldPath wins).
  std::optional<std::string> world;
  std::optional<std::string> worldPath;
  std::vector<std::pair<std::string, std::string>> environment;  // set on top of the runner's
  Output output = Output::captured;
  std::string appendedTo;  // Output::appendedFile: what the file holds before the child starts
  // Called with the child's pid on a thread of its own while the runner reads the child's output
  // (a monitor's test changes its world, then signals it). The child is not reaped before it
  // returns, so the pid stays the child's; it must bound its own waits.
  std::function<void(int pid)> whileRunning;
  Output errorOutput = Output::captured;  // captured, closed, stalled or closedAfterLine
  // Standard input: a pipe the runner writes these bytes to and then closes; none: /dev/null.
  std::optional<std::string> input;
  std::optional<std::string> inputFile;  // else this file, opened read-only
  std::optional<Send> send;
  // For an optimised build; stretched by timeScale() in slower builds.
  std::chrono::milliseconds deadline{10'000};
  // Set in the child before it starts the program, as a host would: soft resource limits
  // (RLIMIT_NOFILE, RLIMIT_AS, ...; the hard limit stays), signals blocked in the mask it
  // inherits, signals it inherits as ignored. Core dumps are always off.
  std::vector<std::pair<int, long long>> limits;
  std::vector<int> blocked, ignored;
};

struct Outcome {
  std::string out, err;
  std::optional<int> status;       // exit status, when the child exited
  int signal = 0;                  // the signal that ended it, or 0
  bool timedOut = false;           // killed at the deadline
  double seconds = 0;              // wall clock, start to end
  double cpuSeconds = 0;           // the child's processor time, user and system: steady on a busy machine
  double secondsAfterSignal = -1;  // from the signal sent to the end; -1 when none was sent
  double secondsAfterClose = -1;   // from the reader of standard output going (...AfterLine) to the end
  std::string worldPath;           // the file SIMDESK_WORLD named, for expected messages
};

// Runs the invocation; TZ is UTC and SIMDESK_TRACE is unset unless `environment` sets it. Throws
// std::runtime_error when the child cannot be started.
Outcome run(const Invocation& invocation);

// The folder with the executables under test (build/bin of the same build).
std::string binDirectory();

// The programs of this build, as the build lists them (every add_program).
std::vector<std::string> programs();

// The root of the source tree, for what a test asks of the files beside the programs.
std::string sourceDirectory();

// How much slower the executables under test run than an optimised build (sanitizer builds are
// unoptimised and instrumented); time limits are multiplied by it.
double timeScale();

// Whether the executables run under the sanitizers, whose runtime reserves far more address space
// than any limit a test sets, and opens files of its own.
bool sanitized();

// The names in a folder (not "." and ".."); none when it cannot be read.
std::vector<std::string> entries(const std::string& folder);

// The lines of a file, without their line feeds; none when it cannot be read.
std::vector<std::string> lines(const std::string& path);

// The bytes of a file; none when it cannot be read.
std::string contents(const std::string& path);

// A temporary file or folder removed at the end of the test.
class TempPath {
 public:
  explicit TempPath(const std::string& contents);  // a file with these bytes
  TempPath();                                      // an empty folder, removed with what it holds
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool folder_ = false;
};

}  // namespace hostile
