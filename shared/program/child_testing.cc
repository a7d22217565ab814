#include "shared/program/child_testing.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace program::testing {

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

}  // namespace

ChildEnd runInChild(const std::function<int()>& body, std::chrono::seconds timeOut) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  // The child starts with a copy of this process's buffers: leave nothing in them.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    close(out[0]);
    close(err[0]);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[1]);
    close(err[1]);
    _exit(body());
  }
  close(out[1]);
  close(err[1]);
  ChildEnd end;
  // Kills a child that hangs, which closes its pipes.
  std::mutex mutex;
  std::condition_variable ended;
  bool reaped = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (ended.wait_for(lock, timeOut, [&] { return reaped; })) return;
    end.timedOut = true;
    kill(pid, SIGKILL);
  });
  // Both pipes at once: a child that fills one while the other is read would wait for ever.
  std::thread errors([&end, fd = err[0]] { end.err = drain(fd); });
  end.out = drain(out[0]);
  errors.join();
  int raw = 0;
  waitpid(pid, &raw, 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    reaped = true;
  }
  ended.notify_all();
  watchdog.join();
  end.exited = WIFEXITED(raw);
  end.status = end.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return end;
}

void sendFromAnotherProcess(int signal) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) _exit(kill(parent, signal) == 0 ? 0 : 1);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
}

bool endsAnUnhandledProcess(int signal) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(0);
  }
  int raw = 0;
  waitpid(pid, &raw, WUNTRACED);
  if (WIFSTOPPED(raw)) {
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return false;
  }
  return WIFSIGNALED(raw);
}

}  // namespace program::testing
