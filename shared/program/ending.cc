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
//
// They rely on the sequentially consistent order of the atomics (the default of every operation
// here): an end stores `decided` and then reads the slots, a PutBack that goes clears its slot
// and then reads `decided`. In the one order of all four, either the end reads the slot after it
// was cleared (and never touches the object), or the PutBack reads `decided` after it was stored
// (and joins the end, never returning while the end may use the object). Weaker orders would let
// both read the old values.
std::array<std::atomic<PutBack*>, kMostChanges> changes{};

// The change whose put-back this thread runs, so that an end it meets there does not wait for
// that very run.
thread_local const PutBack* puttingBackHere = nullptr;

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
char nameOfProgram[128] = "program";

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

// Takes part in the end under way: puts back what is not back, then ends the process, or sleeps
// while another thread does.
[[noreturn]] void joinTheEnd() {
  // A put-back that meets an end of its own (a journal that refuses its first line) is not waited
  // for: the end goes on from there with the others, once; what failed takes nothing more.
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
  std::snprintf(line, sizeof line, "%s: cannot go on: %s", nameOfProgram, reason);
  endWithFailure(line);
}

void endWithDesktopFault(std::string_view line) { endWithFailure(line); }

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

// One signal from outside, on the signals' thread.
void serveSignal(int s) {
  {
    Stops& st = stops();
    std::lock_guard<std::mutex> guard(st.lock);
    if (st.onStop && sigismember(&st.taken, s)) return st.onStop(s);
    if (sigismember(&st.noted, s)) return;
  }
  endBySignal(s);
}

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

}  // namespace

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

PutBack::PutBack(std::function<void()> putBack) : putBack_(std::move(putBack)), owner_(::getpid()) {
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
  takeEndingSignals();
}

void PutBack::enter() {
  if (depth_++ > 0) return;
  // From standing: an end claims a change only under its lock or while it is being made.
  State idle = State::standing;
  state_.compare_exchange_strong(idle, State::beingMade);
}

void PutBack::leave() {
  if (--depth_ > 0) return;
  State made = State::beingMade;
  if (state_.compare_exchange_strong(made, State::standing)) return;
  // An end that waited long enough claimed the change while this work ran: the put-back ran, or
  // runs, beside it, and the work may have made part of it anew. Once that run is done it goes
  // again, under this lock; then this thread joins the end.
  makerReturned_ = true;
  while (state_.load() == State::beingPutBackBesideWork) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  State beside = State::backBesideWork;
  if (state_.compare_exchange_strong(beside, State::beingPutBack)) {
    run();
    state_ = State::back;
  }
  joinTheEnd();
}

void PutBack::run() {
  const PutBack* outer = std::exchange(puttingBackHere, this);
  // Whatever fails while putting one back, the others are still put back.
  try {
    putBack_();
  } catch (...) {
  }
  puttingBackHere = outer;
}

void PutBack::putBackAsAnEnd(std::chrono::steady_clock::time_point heldUntil) {
  for (;;) {
    State now = state_.load();
    if (now == State::back) return;
    // This thread's own run met an end: nothing more of it.
    if ((now == State::beingPutBack || now == State::beingPutBackBesideWork) && puttingBackHere == this) return;
    if (changing_.try_lock()) {
      // Nobody holds it, or this thread does: its maker, ending inside its work.
      if (now == State::beingPutBackBesideWork) {
        // An end that waited long enough for this thread runs it: that run may wait for what this
        // thread holds (a platform call under way), so this thread does not wait for it, and puts
        // the change back itself.
        run();
        state_ = State::back;
      } else if (now != State::beingPutBack && state_.compare_exchange_strong(now, State::beingPutBack)) {
        run();
        state_ = State::back;
      }
      changing_.unlock();
      if (state_.load() == State::back) return;
    } else if (now == State::beingMade && std::chrono::steady_clock::now() >= heldUntil) {
      // Its maker is stuck, maybe waiting for this thread: waiting longer would leave it up.
      if (state_.compare_exchange_strong(now, State::beingPutBackBesideWork)) {
        run();
        State running = State::beingPutBackBesideWork;
        state_.compare_exchange_strong(running, State::backBesideWork);
      }
      continue;
    } else if (now == State::backBesideWork && !makerReturned_.load()) {
      // Its maker is still stuck: a second run comes only once its work returns.
      return;
    }
    // Its maker is at work, or another end (or the maker, again) runs its put-back, however long
    // that takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void putBackAll() {
  const auto heldUntil = std::chrono::steady_clock::now() + kHeldChangeWait;
  const pid_t self = ::getpid();
  for (auto& slot : changes)
    if (PutBack* change = slot.load(); change && change->owner_ == self) change->putBackAsAnEnd(heldUntil);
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
  std::lock_guard<std::mutex> guard(st.lock);
  st.onStop = nullptr;
  sigemptyset(&st.taken);
}

void stopBegun(std::span<const int> stops) {
  Stops& st = program::stops();
  std::lock_guard<std::mutex> guard(st.lock);
  for (int s : stops) sigaddset(&st.noted, s);
}

void takeOverEnds(std::string_view name) {
  const std::size_t n = std::min(name.size(), sizeof nameOfProgram - 1);
  std::memcpy(nameOfProgram, name.data(), n);
  nameOfProgram[n] = '\0';
  if (!reserve) reserve = std::malloc(kReserve);
  std::set_terminate(onTerminate);
  platform::setFaultEnd(endWithDesktopFault);
  ::signal(SIGXFSZ, SIG_IGN);
  const sigset_t ending = endingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

std::string_view programName() { return nameOfProgram; }

}  // namespace program
