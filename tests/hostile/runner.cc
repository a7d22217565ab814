#include "tests/hostile/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace hostile {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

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
  void closeRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

std::vector<std::string> childEnvironment(const Invocation& inv, const std::string& worldPath) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("SIMDESK_WORLD=", 0) == 0 || entry.rfind("SIMDESK_TRACE=", 0) == 0 || entry.rfind("TZ=", 0) == 0)
      continue;
    env.push_back(std::move(entry));
  }
  env.push_back("TZ=UTC");
  if (!worldPath.empty()) env.push_back("SIMDESK_WORLD=" + worldPath);
  for (const auto& [name, value] : inv.environment) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string binDirectory() { return HOSTILE_BIN_DIR; }

double timeScale() { return HOSTILE_TIME_SCALE; }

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
  if (folder_)
    rmdir(path_.c_str());
  else
    unlink(path_.c_str());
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

  Pipe out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  switch (inv.output) {
    case Output::captured:
    case Output::brokenPipe:
      posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
      break;
    case Output::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
    case Output::full:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  // Default signal handling, whatever the test process does with SIGPIPE.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (inv.output == Output::brokenPipe) out.closeRead();

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int spawned = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    errno = spawned;
    fail("posix_spawn " + executable);
  }
  out.closeWrite();
  err.closeWrite();

  // Read both pipes until they close or the deadline passes.
  const auto deadline = start + std::chrono::duration_cast<std::chrono::milliseconds>(inv.deadline * timeScale());
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int fds[2] = {out.read, err.read};
  while (fds[0] >= 0 || fds[1] >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timedOut = true;
      break;
    }
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    int ready = poll(polls, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) fail("poll");
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = read(fds[i], buffer, sizeof buffer);
      if (n > 0)
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        fds[i] = -1;
    }
  }
  // The pipes closed; the child may still be exiting (or hold them open past the deadline).
  int wstatus = 0;
  rusage usage{};
  for (;;) {
    pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) fail("wait4");
    if (outcome.timedOut || std::chrono::steady_clock::now() >= deadline) {
      outcome.timedOut = true;
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &usage);
      break;
    }
    usleep(1000);
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) outcome.signal = WTERMSIG(wstatus);
  return outcome;
}

}  // namespace hostile
