#include "shared/program/run_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/desktop.h"
#include "platform/utf8.h"
#include "shared/program/ending.h"
#include "shared/program/output.h"
#include "shared/program/signal_route.h"

namespace program {

namespace {

// The standard descriptors the program started without, set once before the run.
bool closedStandardDescriptors[3] = {};

// A closed standard descriptor would be taken by the next file the process opens (the world
// file, the journal), and output would land in it. Each is held by /dev/null instead, standard
// output read-only so that writing a result still fails as on the closed descriptor. Lowest
// first: open() takes the lowest free number.
void holdClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closedStandardDescriptors[fd] = true;
    const int held = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (held != fd && held >= 0) close(held);
  }
}

std::string fileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool closedAtStart(int fd) { return fd >= 0 && fd <= 2 && closedStandardDescriptors[fd]; }

int runMain(int argc, char** argv, Run run) {
  // Before anything can fail.
  takeOverEnds(fileName(argc > 0 && argv[0] ? argv[0] : "program"));
  holdClosedStandardDescriptors();
  // A journal that cannot be kept ends the program before it does anything.
  platform::journal::start();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(platform::mendUtf8(argv[i]));

  const int status = run(args);
  // An end another thread decided meanwhile (a signal, a failure, a stop's deadline, a reader gone)
  // is how the run ends: its line is the only one.
  joinAnEndUnderWay();

  int error = stdoutWriteError();
  errno = 0;
  if (std::fflush(stdout) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0 && std::ferror(stdout)) error = EIO;
  if (error != 0) {
    const std::string line = lostResultLine(args.empty() ? "program" : fileName(args[0]), error) + "\n";
    std::fputs(line.c_str(), stderr);
  }
  // An ending signal noted before the exit is the exit, however late it came.
  leaveTheRoute();
  return error == 0 ? status : kResultLost;
}

}  // namespace program
