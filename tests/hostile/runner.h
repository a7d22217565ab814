// Runs one of the real executables as a child process, the way the host starts them, and
// captures what it did: standard output and error, exit status or signal, time taken. A deadline
// ends a child that hangs. Meant for tests that feed the programs hostile input.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostile {

// Where the child's standard output goes.
enum class Output {
  captured,   // a pipe read by the runner
  closed,     // descriptor 1 not open at all
  full,       // /dev/full: every write fails with "no space left"
  brokenPipe  // a pipe whose read end is closed before the child starts
};

struct Invocation {
  std::string program;  // an executable in binDirectory(), or a path to one (a name with a '/')
  std::optional<std::string> argv0;  // the name it is started under; default: the path it is started from
  std::vector<std::string> args;
  // SIMDESK_WORLD: this text written to a temporary file, or a path as given (worldPath wins).
  std::optional<std::string> world;
  std::optional<std::string> worldPath;
  std::vector<std::pair<std::string, std::string>> environment;  // set on top of the runner's
  Output output = Output::captured;
  // For an optimised build; stretched by timeScale() in slower builds.
  std::chrono::milliseconds deadline{10'000};
};

struct Outcome {
  std::string out, err;
  std::optional<int> status;  // exit status, when the child exited
  int signal = 0;             // the signal that ended it, or 0
  bool timedOut = false;      // killed at the deadline
  double seconds = 0;     // wall clock, start to end
  double cpuSeconds = 0;  // the child's processor time, user and system: steady on a busy machine
  std::string worldPath;  // the file SIMDESK_WORLD named, for expected messages
};

// Runs the invocation; standard input is /dev/null, TZ is UTC and SIMDESK_TRACE is unset unless
// `environment` sets it. Throws std::runtime_error when the child cannot be started.
Outcome run(const Invocation& invocation);

// The folder with the executables under test (build/bin of the same build).
std::string binDirectory();

// How much slower the executables under test run than an optimised build (sanitizer builds are
// unoptimised and instrumented); time limits are multiplied by it.
double timeScale();

// A temporary file or folder removed at the end of the test.
class TempPath {
 public:
  explicit TempPath(const std::string& contents);  // a file with these bytes
  TempPath();                                      // an empty folder
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool folder_ = false;
};

}  // namespace hostile
