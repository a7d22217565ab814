#include "shared/program/signal_route.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "shared/program/ending.h"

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

// --- The route of the ending signals ---

// The process that made the route: a forked child has its handler but not its thread.
std::atomic<pid_t> routeOwner{0};
// The write end of the route's pipe, read by the handler.
std::atomic<int> routeFd{-1};
// What each signal did before the route took it, read by the handler.
struct sigaction previous[NSIG];

// Whether the program raised the signal itself (the table in ending.h).
bool raisedByTheProgram(int s, const siginfo_t* info) {
  if (instructionFault(s) && info->si_code > 0) return true;
  return info->si_code <= 0 && info->si_pid == ::getpid();
}

void onEndingSignal(int s, siginfo_t* info, void*) {
  const int saved = errno;
  if (routeOwner.load() != ::getpid() || raisedByTheProgram(s, info)) {
    // The action it had before, for this one: a fault is raised again as its instruction runs
    // again (a trap's does not), anything else at once.
    ::sigaction(s, &previous[s], nullptr);
    if (!(instructionFault(s) && s != SIGTRAP && info->si_code > 0)) ::raise(s);
  } else {
    const unsigned char byte = static_cast<unsigned char>(s);
    [[maybe_unused]] const ssize_t n = ::write(routeFd.load(), &byte, 1);
  }
  errno = saved;
}

bool routedHere(int s) {
  struct sigaction now {};
  return ::sigaction(s, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onEndingSignal;
}

// Sends `s` to the route from now on, unless it goes there already (inherited from a parent
// too: `previous` then holds what it did before the parent's route).
void takeSignal(int s) {
  if (routedHere(s)) return;
  // What it did before, read before the handler can run.
  ::sigaction(s, nullptr, &previous[s]);
  struct sigaction action {};
  action.sa_sigaction = onEndingSignal;
  // While one is noted the others wait, so that they are served in the order they came.
  action.sa_mask = endingSignalSet();
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigaction(s, &action, nullptr);
}

bool ignoredNow(int s) {
  struct sigaction now {};
  return ::sigaction(s, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

// Whether the program was left to ignore `s` before the route took it.
bool ignoredBeforeTheRoute(int s) {
  return routedHere(s) ? !(previous[s].sa_flags & SA_SIGINFO) && previous[s].sa_handler == SIG_IGN : ignoredNow(s);
}

// --- The stops ---

// What the signals' thread does with SIGINT and SIGTERM (or a test's stops). Never destroyed:
// the thread serves signals while the process exits.
struct Stops {
  std::mutex lock;
  std::function<void(int)> onStop;  // while a StopSignals exists
  sigset_t taken;                   // its stops
  sigset_t noted;                   // otherwise only noted: a stop has begun, or inherited as ignored
  // The marks a StopSignals that goes puts into the route's pipe, and those the route has reached:
  // what came before a mark has been served by then.
  std::condition_variable reached;
  unsigned long marksSent = 0, marksReached = 0;
};
Stops& stops() {
  static Stops* const s = [] {
    auto* made = new Stops;
    sigemptyset(&made->taken);
    sigemptyset(&made->noted);
    return made;
  }();
  return *s;
}

// What a request of the program's own writes into the route's pipe: no signal has that number.
constexpr unsigned char kRequest = 0;
// A mark in the route's pipe: no signal has that number either.
constexpr unsigned char kMark = 255;
static_assert(NSIG <= kMark);

// One signal from outside, or a request, on the signals' thread.
void serveSignal(int s) {
  {
    Stops& st = stops();
    std::lock_guard<std::mutex> guard(st.lock);
    if (s == kRequest) {
      if (st.onStop) st.onStop(0);
      return;
    }
    if (s == kMark) {
      ++st.marksReached;
      st.reached.notify_all();
      return;
    }
    if (st.onStop && sigismember(&st.taken, s)) return st.onStop(s);
    if (sigismember(&st.noted, s)) return;
  }
  endBySignal(s);
}

}  // namespace

// Takes, for the process's life, every ending signal that is not ignored, and serves them on a
// thread of its own (a forked child makes its own). One that a sanitizer handles is taken too,
// and goes on to it when the program raised it itself.
void takeEndingSignals() {
  static std::mutex& starting = *new std::mutex;
  std::lock_guard<std::mutex> guard(starting);
  if (routeOwner.load() == ::getpid()) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "could not make a pipe");
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  try {
    threadWithoutEndingSignals([fd = fds[0]] {
      for (;;) {
        unsigned char s = 0;
        const ssize_t n = ::read(fd, &s, 1);
        if (n == 1) serveSignal(s);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
      }
    }).detach();
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw;
  }
  // The pipe before the owner: a handler that finds this process the owner finds its pipe.
  const int before = routeFd.exchange(fds[1]);
  routeOwner = ::getpid();
  if (before >= 0) ::close(before);  // the parent's, in a forked child
  for (int s : theEndingSignals())
    if (!ignoredNow(s)) takeSignal(s);
}

std::span<const int> endingSignals() { return theEndingSignals(); }

sigset_t endingSignalSet(bool withFaults) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : theEndingSignals())
    if (withFaults || !(instructionFault(s) || s == SIGSYS)) sigaddset(&set, s);
  return set;
}

std::thread threadWithoutEndingSignals(std::function<void()> body) {
  // Blocked here and so in the new thread from its first instruction on; then again as it was,
  // also when no thread can be made.
  const sigset_t ending = endingSignalSet(/*withFaults=*/false);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), "could not start a thread");
  }
}
StopSignals::StopSignals(std::span<const int> stops, std::function<void(int)> onStop) {
  takeEndingSignals();
  Stops& st = program::stops();
  std::lock_guard<std::mutex> guard(st.lock);
  sigemptyset(&st.taken);
  for (int s : stops) {
    // One inherited as ignored is ignored again once the stops go.
    if (ignoredBeforeTheRoute(s)) {
      sigaddset(&st.noted, s);
    } else {
      sigdelset(&st.noted, s);
    }
    takeSignal(s);
    sigaddset(&st.taken, s);
  }
  st.onStop = std::move(onStop);
}

StopSignals::~StopSignals() {
  Stops& st = program::stops();
  std::unique_lock<std::mutex> lock(st.lock);
  // The signals and requests that came before go to onStop first: they wait in the route's pipe
  // ahead of the mark. A route that does not reach it has ended the process.
  const unsigned long mark = ++st.marksSent;
  if (::write(routeFd.load(), &kMark, 1) == 1) st.reached.wait(lock, [&] { return st.marksReached >= mark; });
  st.onStop = nullptr;
  sigemptyset(&st.taken);
}

void StopSignals::request() { [[maybe_unused]] const ssize_t n = ::write(routeFd.load(), &kRequest, 1); }

void stopBegun(std::span<const int> stops) {
  Stops& st = program::stops();
  std::lock_guard<std::mutex> guard(st.lock);
  for (int s : stops) sigaddset(&st.noted, s);
}
}  // namespace program
