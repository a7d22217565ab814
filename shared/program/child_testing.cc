#include "shared/program/child_testing.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

ChildEnd runInChild(const std::function<int()>& body) {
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
  // Both pipes at once: a child that fills one while the other is read would wait for ever.
  std::thread errors([&end, fd = err[0]] { end.err = drain(fd); });
  end.out = drain(out[0]);
  errors.join();
  int raw = 0;
  waitpid(pid, &raw, 0);
  end.exited = WIFEXITED(raw);
  end.status = end.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return end;
}

}  // namespace program::testing
