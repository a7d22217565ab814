#include "shared/program/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/desktop.h"

namespace program {

namespace {

// --- The signals ---

// The signals whose default action is to ignore, stop or continue: every other one ends the
// process.
constexpr int kNotEnding[] = {SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};

// What an instruction of the program raises: a SIGSYS comes from a policy set from outside.
bool instructionFault(int s) { return s == SIGSEGV || s == SIGBUS || s == SIGILL || s == SIGFPE || s == SIGTRAP; }

std::vector<int> deriveEndingSignals() {
  std::vector<int> signals;
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (s == SIGKILL || std::find(std::begin(kNotEnding), std::end(kNotEnding), s) != std::end(kNotEnding)) continue;
    // The C library keeps a few real-time signals for itself and refuses them.
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) == 0) signals.push_back(s);
  }
  return signals;
}

const std::vector<int>& theEndingSignals() {
  static const std::vector<int> signals = deriveEndingSignals();
  return signals;
}

// --- The changes ---

constexpr std::size_t kMostChanges = 16;
// Slots rather than a list under a lock: registering allocates nothing, and an end reads them
// whatever the thread that registers or lets go was doing when it stopped.
std::array<std::atomic<PutBack*>, kMostChanges> changes{};

// --- The end decided ---

// How the process ends: with `status` and `line` (none when empty), or by `signal`.
struct Ending {
  int status = 0;
  int signal = 0;
  char line[1024] = {};
};

// The first end's, in the frame of the call that decided it, which never returns.
std::atomic<const Ending*> decided{nullptr};

// Set once, before anything can fail: a failure's line is made without allocating.
char programName[128] = "program";

// Address space held back for the end: a failure for want of memory (an address-space limit is
// what runs out) leaves little for putting back (a platform call, its journal line), so this goes
// first. Its pages are never touched: it takes no resident memory.
void* volatile reserve = nullptr;
constexpr std::size_t kReserve = 1 << 20;

// The line and its line feed on standard error. Waits at most a second for a standard error that
// takes nothing (a host that reads nothing must not hold up the end), but writes whenever it can:
// a poll that cannot be made (no descriptor may be polled under a limit of no open files) does
// not keep the line back.
void writeLine(std::string_view line) {
  char buffer[sizeof Ending::line + 1];
  const std::size_t n = std::min(line.size(), sizeof buffer - 1);
  std::memcpy(buffer, line.data(), n);
  buffer[n] = '\n';
  std::string_view rest(buffer, n + 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!rest.empty()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{STDERR_FILENO, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready == 0 || (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) return;
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    } else if (ready < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

[[noreturn]] void sleepUntilTheEnd() {
  for (;;) ::pause();
}

// Ends the process as decided; the first thread to come here does it.
[[noreturn]] void finish() {
  static std::atomic<bool> finishing{false};
  if (finishing.exchange(true)) sleepUntilTheEnd();
  const Ending& end = *decided.load();
  if (end.signal == 0) {
    if (end.line[0] != '\0') writeLine(end.line);
    ::_exit(end.status);
  }
  struct sigaction unhandled {};
  unhandled.sa_handler = SIG_DFL;
  sigemptyset(&unhandled.sa_mask);
  ::sigaction(end.signal, &unhandled, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, end.signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(end.signal);
  // Only a signal whose default action leaves the process running comes back here.
  ::_exit(128 + end.signal);
}

void runPutBack(const std::function<void()>& putBack) {
  // Whatever fails while putting one back, the others are still put back.
  try {
    putBack();
  } catch (...) {
  }
}

// Takes part in the end under way: puts back what is not back, then ends the process, or sleeps
// while another thread does.
[[noreturn]] void joinTheEnd() {
  // A put-back that meets an end of its own (a journal that refuses its first line) is run again
  // from there, once: what failed takes nothing more.
  static thread_local int depth = 0;
  if (++depth <= 2) putBackAll();
  finish();
}

// Decides the end unless one came first, then joins it. `mine` lives in the caller's frame,
// which never returns.
[[noreturn]] void end(const Ending& mine) {
  const Ending* none = nullptr;
  if (decided.compare_exchange_strong(none, &mine)) {
    std::free(reserve);
    reserve = nullptr;
  }
  joinTheEnd();
}

// --- Failures ---

[[noreturn]] void onTerminate() {
  const char* reason = "an unexpected failure";
  // Kept here so that what() stays valid.
  const std::exception_ptr failure = std::current_exception();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      reason = "out of memory";
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  }
  char line[sizeof Ending::line];
  std::snprintf(line, sizeof line, "%s: cannot go on: %s", programName, reason);
  endWithFailure(line);
}

void endWithDesktopFault(std::string_view line) { endWithFailure(line); }

// --- Signal routes ---

// Where each signal goes (a pipe's write end plus one; 0: nowhere), and what it did before it was
// routed; read by the handler.
std::array<std::atomic<int>, NSIG> routeTo{};
struct sigaction previous[NSIG];

std::mutex& routesLock() {
  static std::mutex lock;
  return lock;
}

// Whether the program raised the signal itself: a fault of one of its instructions, or a signal
// it sent itself (raise, abort) or that the system sent it for its own write (SIGPIPE, SIGXFSZ).
bool raisedByTheProgram(int s, const siginfo_t* info) {
  if (instructionFault(s) && info->si_code > 0) return true;
  return info->si_code <= 0 && info->si_pid == ::getpid();
}

void onEndingSignal(int s, siginfo_t* info, void*) {
  const int saved = errno;
  const int to = routeTo[static_cast<std::size_t>(s)].load() - 1;
  if (to < 0 || raisedByTheProgram(s, info)) {
    // The action it had before, for this one: a fault is raised again as its instruction runs
    // again (a trap's does not), anything else at once.
    ::sigaction(s, &previous[s], nullptr);
    if (!(instructionFault(s) && s != SIGTRAP && info->si_code > 0)) ::raise(s);
  } else {
    const unsigned char byte = static_cast<unsigned char>(s);
    [[maybe_unused]] const ssize_t n = ::write(to, &byte, 1);
  }
  errno = saved;
}

// --- The signals of a program without a thread of its own for them ---

// Takes, for the process's life, every ending signal that is neither ignored nor already taken by
// the stop requests, and serves them on a thread of its own: each ends the process, once what is
// registered is back. One that a sanitizer handles is taken too, and goes on to it when the
// program raised it itself.
void serveEndingSignals() {
  static std::atomic<bool> serving{false};
  if (serving.load()) return;
  static std::mutex starting;
  std::lock_guard<std::mutex> guard(starting);
  if (serving.load()) return;
  std::vector<int> taken;
  for (int s : theEndingSignals()) {
    struct sigaction now {};
    if (routeTo[static_cast<std::size_t>(s)] == 0 && ::sigaction(s, nullptr, &now) == 0 &&
        ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_IGN))
      taken.push_back(s);
  }
  if (!taken.empty()) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "could not make a pipe");
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    // Made with the signals blocked, so that its handler runs on the program's threads.
    const sigset_t ending = endingSignalSet(false);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    try {
      std::thread([fd = fds[0]] {
        for (;;) {
          unsigned char s = 0;
          const ssize_t n = ::read(fd, &s, 1);
          if (n == 1) endBySignal(s);
          if (n == 0 || (n < 0 && errno != EINTR)) return;
        }
      }).detach();
    } catch (const std::system_error& e) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      ::close(fds[0]);
      ::close(fds[1]);
      throw std::system_error(e.code(), "could not start a thread");
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // For the process's life, as the thread.
    static const SignalRoute* const route = new SignalRoute(taken, fds[1]);
    (void)route;
  }
  serving = true;
}

}  // namespace

std::span<const int> endingSignals() { return theEndingSignals(); }

sigset_t endingSignalSet(bool withFaults) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : theEndingSignals())
    if (withFaults || !(instructionFault(s) || s == SIGSYS)) sigaddset(&set, s);
  return set;
}

PutBack::PutBack(std::function<void()> putBack) : putBack_(std::move(putBack)) {
  for (auto& slot : changes) {
    PutBack* none = nullptr;
    if (slot.compare_exchange_strong(none, this)) return;
  }
  throw std::length_error("more changes at once than can be put back");
}

PutBack::~PutBack() {
  for (auto& slot : changes) {
    PutBack* self = this;
    if (slot.compare_exchange_strong(self, nullptr)) break;
  }
  // An end that found this change may be putting it back: it stays until the process ends.
  if (endUnderWay()) joinTheEnd();
}

void PutBack::beforeChange() {
  if (endUnderWay()) joinTheEnd();
  serveEndingSignals();
}

void putBackAll() {
  const auto deadline = std::chrono::steady_clock::now() + kHeldChangeWait;
  for (auto& slot : changes) {
    PutBack* change = slot.load();
    if (!change) continue;
    for (;;) {
      if (change->back_) break;
      // This thread's own change, or one nobody is making.
      if (change->changing_.try_lock()) {
        if (!change->back_) runPutBack(change->putBack_);
        change->back_ = true;
        change->changing_.unlock();
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        // Its maker is stuck, maybe waiting for this thread: waiting longer would leave it up.
        runPutBack(change->putBack_);
        change->back_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

bool endUnderWay() { return decided.load() != nullptr; }

void endWithFailure(std::string_view line, int status) {
  Ending mine;
  mine.status = status;
  const std::size_t n = std::min(line.size(), sizeof mine.line - 1);
  std::memcpy(mine.line, line.data(), n);
  end(mine);
}

void endBySignal(int signal) {
  Ending mine;
  mine.signal = signal;
  end(mine);
}

void endNow(int status) {
  Ending mine;
  mine.status = status;
  end(mine);
}

SignalRoute::SignalRoute(std::span<const int> signals, int fd) {
  std::lock_guard<std::mutex> guard(routesLock());
  for (int s : signals) {
    const int before = routeTo[static_cast<std::size_t>(s)].exchange(fd + 1) - 1;
    before_.emplace_back(s, before);
    if (before >= 0) continue;
    // What it did before, read before the handler can run.
    ::sigaction(s, nullptr, &previous[s]);
    struct sigaction action {};
    action.sa_sigaction = onEndingSignal;
    // While one is noted the others wait, so that they are served in the order they came.
    action.sa_mask = endingSignalSet();
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(s, &action, nullptr);
  }
}

SignalRoute::~SignalRoute() {
  std::lock_guard<std::mutex> guard(routesLock());
  for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
    const auto [s, before] = *it;
    if (before < 0) ::sigaction(s, &previous[s], nullptr);
    routeTo[static_cast<std::size_t>(s)] = before + 1;
  }
}

void takeOverEnds(std::string_view name) {
  const std::size_t n = std::min(name.size(), sizeof programName - 1);
  std::memcpy(programName, name.data(), n);
  programName[n] = '\0';
  if (!reserve) reserve = std::malloc(kReserve);
  std::set_terminate(onTerminate);
  platform::setFaultEnd(endWithDesktopFault);
  ::signal(SIGXFSZ, SIG_IGN);
  const sigset_t ending = endingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

}  // namespace program
