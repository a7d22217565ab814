#include "tests/hostile/runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace hostile {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Closes a descriptor of the runner's once.
void closeOnce(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec: the child gets only what the file actions give it.
    if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() { closeOnce(read); }
  void closeWrite() { closeOnce(write); }
};

// A pseudo-terminal: the line the child writes to, raw (its bytes as written), and the other side
// that the runner reads.
struct Terminal {
  int window = -1, line = -1;
  Terminal() {
    window = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (window < 0 || grantpt(window) != 0 || unlockpt(window) != 0) fail("posix_openpt");
    line = open(ptsname(window), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0) fail("open the terminal's line");
    termios raw{};
    tcgetattr(line, &raw);
    cfmakeraw(&raw);
    tcsetattr(line, TCSANOW, &raw);
  }
  ~Terminal() {
    closeWindow();
    closeLine();
  }
  void closeWindow() { closeOnce(window); }
  void closeLine() { closeOnce(line); }
};

std::vector<std::string> childEnvironment(const Invocation& inv, const std::string& worldPath) {
  std::vector<std::string> env;
  auto setHere = [&inv](const std::string& entry) {
    for (const auto& [name, value] : inv.environment)
      if (entry.rfind(name + "=", 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("SIMDESK_WORLD=", 0) == 0 || entry.rfind("SIMDESK_TRACE=", 0) == 0 || entry.rfind("TZ=", 0) == 0 ||
        setHere(entry))
      continue;
    env.push_back(std::move(entry));
  }
  env.push_back("TZ=UTC");
  if (!worldPath.empty()) env.push_back("SIMDESK_WORLD=" + worldPath);
  for (const auto& [name, value] : inv.environment) env.push_back(name + "=" + value);
  return env;
}

// Where a standard descriptor of the child goes; in the child, between fork and exec (only calls
// that are safe there). False when it cannot be wired.
bool route(Output output, const Pipe& pipe, int file, int fd) {
  switch (output) {
    case Output::terminalHungUpAfterLine:
      return dup2(file, fd) == fd;
    case Output::captured:
    case Output::brokenPipe:
    case Output::stalled:
    case Output::closedAfterLine:
    case Output::heldUntilSignal:
    case Output::nonBlockingReadLate:
      return dup2(pipe.write, fd) == fd;
    case Output::file:
    case Output::appendedFile:
      return dup2(file, fd) == fd;
    case Output::closed:
      close(fd);
      return true;
    case Output::full: {
      const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
      return full >= 0 && dup2(full, fd) == fd;
    }
  }
  return false;
}

// The end the runner reads from the start, or -1.
int readEnd(Output output, const Pipe& pipe) {
  return output == Output::captured || output == Output::closed || output == Output::full ||
                 output == Output::closedAfterLine
             ? pipe.read
             : -1;
}

// Writes into the pipe until it holds no more.
void fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(65536, '.');
  for (;;) {
    const ssize_t n = write(fd, block.data(), block.size());
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  fcntl(fd, F_SETFL, flags);
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The child's side of the start: its limits, signal state and descriptors, then the program. Only
// calls that are safe between fork and exec.
[[noreturn]] void startChild(const Invocation& inv, const char* executable, char** argv, char** envp, const Pipe& out,
                             const Pipe& err, const Pipe& in, int outFile) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Default signal handling (whatever the test process does with SIGPIPE), then the row's.
  for (int s = 1; s < NSIG; ++s) {
    if (s == SIGKILL || s == SIGSTOP) continue;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int ignored : inv.ignored)
      if (ignored == s) action.sa_handler = SIG_IGN;
    sigaction(s, &action, nullptr);
  }
  sigset_t mask;
  sigemptyset(&mask);
  for (int blocked : inv.blocked) sigaddset(&mask, blocked);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (inv.input) {
    if (dup2(in.read, STDIN_FILENO) != STDIN_FILENO) _exit(126);
  } else if (inv.inputFile) {
    const int file = open(inv.inputFile->c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || dup2(file, STDIN_FILENO) != STDIN_FILENO) _exit(126);
  } else {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDIN_FILENO) != STDIN_FILENO) _exit(126);
  }
  if (!route(inv.output, out, outFile, STDOUT_FILENO) || !route(inv.errorOutput, err, -1, STDERR_FILENO)) _exit(126);
  // Last: a limit on descriptors would keep the ones above from being wired.
  for (const auto& [resource, value] : inv.limits) {
    rlimit limit{};
    getrlimit(resource, &limit);
    limit.rlim_cur = static_cast<rlim_t>(value);
    if (setrlimit(resource, &limit) != 0) _exit(126);
  }
  execve(executable, argv, envp);
  _exit(127);
}

}  // namespace

std::string binDirectory() { return HOSTILE_BIN_DIR; }

std::vector<std::string> programs() {
  std::vector<std::string> names;
  std::istringstream list(HOSTILE_PROGRAMS);
  for (std::string name; list >> name;) names.push_back(name);
  return names;
}

std::string sourceDirectory() { return HOSTILE_SOURCE_DIR; }

double timeScale() { return HOSTILE_TIME_SCALE; }

bool sanitized() { return HOSTILE_SANITIZED; }

TempPath::TempPath(const std::string& contents) {
  char path[] = "/tmp/hostile-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) fail("mkstemp");
  path_ = path;
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      fail("write " + path_);
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

TempPath::TempPath() : folder_(true) {
  char path[] = "/tmp/hostile-XXXXXX";
  if (!mkdtemp(path)) fail("mkdtemp");
  path_ = path;
}

TempPath::~TempPath() {
  if (!folder_) {
    unlink(path_.c_str());
    return;
  }
  // What a program left in it goes too (a row that looks for it has looked by then).
  for (const std::string& name : entries(path_)) unlink((path_ + "/" + name).c_str());
  rmdir(path_.c_str());
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Outcome run(const Invocation& inv) {
  Outcome outcome;
  std::optional<TempPath> worldFile;
  if (inv.worldPath) {
    outcome.worldPath = *inv.worldPath;
  } else if (inv.world) {
    worldFile.emplace(*inv.world);
    outcome.worldPath = worldFile->path();
  }

  const std::string executable =
      inv.program.find('/') == std::string::npos ? binDirectory() + '/' + inv.program : inv.program;
  std::vector<std::string> argStrings{inv.argv0.value_or(executable)};
  argStrings.insert(argStrings.end(), inv.args.begin(), inv.args.end());
  std::vector<std::string> envStrings = childEnvironment(inv, outcome.worldPath);
  std::vector<char*> argv = pointers(argStrings), envp = pointers(envStrings);

  Pipe out, err, in;
  std::optional<TempPath> outFile;
  std::optional<Terminal> terminal;
  int outFileFd = -1;
  if (inv.output == Output::terminalHungUpAfterLine) {
    terminal.emplace();
    outFileFd = terminal->line;
  }
  if (inv.output == Output::file || inv.output == Output::appendedFile) {
    const bool appended = inv.output == Output::appendedFile;
    outFile.emplace(appended ? inv.appendedTo : "");
    outFileFd = open(outFile->path().c_str(), O_WRONLY | O_CLOEXEC | (appended ? O_APPEND : 0));
    if (outFileFd < 0) fail("open " + outFile->path());
  }
  if (inv.output == Output::brokenPipe) out.closeRead();
  if (inv.errorOutput == Output::brokenPipe) err.closeRead();
  if (inv.output == Output::stalled) fill(out.write);
  if (inv.errorOutput == Output::stalled) fill(err.write);
  // Set on the pipe's one open file, which the child shares.
  if (inv.output == Output::nonBlockingReadLate) fcntl(out.write, F_SETFL, fcntl(out.write, F_GETFL) | O_NONBLOCK);
  // A child that ends before it has read its input must not end the runner.
  if (inv.input) signal(SIGPIPE, SIG_IGN);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) fail("fork " + executable);
  if (pid == 0) startChild(inv, executable.c_str(), argv.data(), envp.data(), out, err, in, outFileFd);
  if (terminal) {
    terminal->closeLine();
  } else if (outFileFd >= 0) {
    close(outFileFd);
  }
  out.closeWrite();
  err.closeWrite();
  in.closeRead();
  int inFd = inv.input ? in.write : -1;
  if (inFd >= 0) fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
  std::size_t inputDone = 0;
  struct Joined {
    std::thread thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } during;
  if (inv.whileRunning) during.thread = std::thread(inv.whileRunning, static_cast<int>(pid));
  // The storm's thread sends until the child has ended (not yet reaped, so the pid is still its
  // own), and is joined before the child is reaped.
  struct Storm {
    std::thread thread;
    std::atomic<bool> stop{false};
    void end() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
    ~Storm() { end(); }
  } storm;
  const auto startStorm = [&] {
    storm.thread = std::thread([&storm, pid, signal = inv.send->signal] {
      while (!storm.stop) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
          return;
        kill(pid, signal);
      }
    });
  };

  const auto scaled = [](std::chrono::milliseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d * timeScale());
  };
  const auto deadline = start + scaled(inv.deadline);
  // The signal, once it is due.
  const bool byLines = inv.send && inv.send->afterLines > 0;
  const bool byError = inv.send && !byLines && !inv.send->afterError.empty();
  auto signalAt = start + (inv.send && !byLines ? scaled(inv.send->after) : std::chrono::milliseconds(0));
  bool errorSeen = false;
  std::optional<std::chrono::steady_clock::time_point> sentAt, closedAt;
  std::size_t linesOut = 0;
  const bool held = inv.output == Output::heldUntilSignal;
  // Read both pipes (each that is read) until they close or the deadline passes.
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int fds[2] = {terminal ? terminal->window : readEnd(inv.output, out), readEnd(inv.errorOutput, err)};
  const auto trySend = [&] {
    if (!inv.send || sentAt) return;
    const auto now = std::chrono::steady_clock::now();
    if (byError && !errorSeen) {
      if (outcome.err.find(inv.send->afterError) == std::string::npos) return;
      errorSeen = true;
      signalAt = now + scaled(inv.send->after);
    }
    if (byLines ? linesOut < static_cast<std::size_t>(inv.send->afterLines) : now < signalAt) return;
    kill(pid, inv.send->signal);
    if (inv.send->thenSignal) kill(pid, inv.send->thenSignal);
    if (inv.send->storm) startStorm();
    sentAt = now;
    if (held) fds[0] = out.read;
  };
  // A non-blocking pipe is read once the child has found it full (it has been full for a while:
  // the child writes again long before), or has ended. More than 15 pages of bytes means that every
  // page of the pipe is taken.
  bool readingLate = inv.output == Output::nonBlockingReadLate;
  const int fullAbove = readingLate ? fcntl(out.read, F_GETPIPE_SZ) - 4096 : 0;
  std::optional<std::chrono::steady_clock::time_point> fullSince;
  const auto startReadingLate = [&] {
    if (!readingLate) return;
    int inPipe = 0;
    siginfo_t info{};
    const auto now = std::chrono::steady_clock::now();
    const bool ended =
        waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    if (!fullSince && ioctl(out.read, FIONREAD, &inPipe) == 0 && inPipe > fullAbove) fullSince = now;
    if (!ended && !(fullSince && now - *fullSince >= std::chrono::milliseconds(50))) return;
    fds[0] = out.read;
    readingLate = false;
  };
  while (fds[0] >= 0 || fds[1] >= 0 || inFd >= 0 || (held && !sentAt) || readingLate) {
    trySend();
    startReadingLate();
    auto until = deadline;
    // Until it is read, the non-blocking pipe is looked at every millisecond.
    if (readingLate) until = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    if (inv.send && !byLines && !sentAt && (!byError || errorSeen)) until = std::min(until, signalAt);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timedOut = true;
      break;
    }
    pollfd polls[3] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}, {inFd, POLLOUT, 0}};
    int ready = poll(polls, 3, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno != EINTR) fail("poll");
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = read(fds[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
        if (i == 0) linesOut += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
        const Output output = i == 0 ? inv.output : inv.errorOutput;
        if ((output == Output::closedAfterLine || output == Output::terminalHungUpAfterLine) &&
            sinks[i]->find('\n') != std::string::npos) {
          if (output == Output::terminalHungUpAfterLine) {
            terminal->closeWindow();
          } else {
            (i == 0 ? out : err).closeRead();
          }
          fds[i] = -1;
          if (i == 0) closedAt = std::chrono::steady_clock::now();
        }
      } else if (n == 0 || errno != EINTR) {
        fds[i] = -1;
      }
    }
    if (inFd >= 0 && (polls[2].revents & (POLLOUT | POLLHUP | POLLERR))) {
      const std::string& input = *inv.input;
      ssize_t n = write(inFd, input.data() + inputDone, std::min<std::size_t>(input.size() - inputDone, 65536));
      if (n > 0) inputDone += static_cast<std::size_t>(n);
      if (inputDone == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        in.closeWrite();
        inFd = -1;
      }
    }
  }
  if (during.thread.joinable()) during.thread.join();
  // The pipes closed; the child may still be exiting (or hold them open past the deadline).
  int wstatus = 0;
  rusage usage{};
  for (;;) {
    trySend();
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid) {
      storm.end();
      wait4(pid, &wstatus, 0, &usage);
      break;
    }
    if (outcome.timedOut || std::chrono::steady_clock::now() >= deadline) {
      outcome.timedOut = true;
      kill(pid, SIGKILL);
      storm.end();
      wait4(pid, &wstatus, 0, &usage);
      break;
    }
    usleep(1000);
  }
  const auto end = std::chrono::steady_clock::now();
  if (outFile) outcome.out = contents(outFile->path());
  outcome.seconds = std::chrono::duration<double>(end - start).count();
  if (sentAt) outcome.secondsAfterSignal = std::chrono::duration<double>(end - *sentAt).count();
  if (closedAt) outcome.secondsAfterClose = std::chrono::duration<double>(end - *closedAt).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) outcome.signal = WTERMSIG(wstatus);
  return outcome;
}

}  // namespace hostile
