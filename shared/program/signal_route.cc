#include "shared/program/signal_route.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "shared/program/wake.h"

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

// What each signal did before the route took it, read by the handler.
struct sigaction previous[NSIG];

// How a signal that no stop takes ends the process (endSignalsBy).
std::atomic<void (*)(int)> signalEnd{nullptr};

// --- The route: a queue the handler fills, a thread that serves it ---

// What goes down the route besides signals (1 to SIGRTMAX): no signal has these numbers.
constexpr std::uint8_t kRequest = 0;  // a stop of the program's own
constexpr std::uint8_t kMark = 255;   // what came before it has been served once it is reached
static_assert(NSIG <= kMark);

// What the route's thread does with SIGINT and SIGTERM (or a test's stops).
struct Stops {
  std::mutex lock;
  std::function<void(int)> onStop;  // while a StopSignals exists
  sigset_t taken;                   // its stops
  sigset_t noted;                   // otherwise only noted: a stop has begun, or inherited as ignored
  std::condition_variable reached;  // a mark was served
  unsigned long marksSent = 0, marksReached = 0;
  Stops() {
    sigemptyset(&taken);
    sigemptyset(&noted);
  }
};

// One process's route. Never freed: a handler may read it whenever a signal comes, the thread
// serves it while the process exits, and a forked child keeps its parent's copy unused.
struct Route {
  // A slot for every item that can wait at once, with room to spare: each signal and the request
  // waits at most once (a second one merges into it), and a mark is put in only by a thread that
  // then waits for it, one StopSignals at a time, and the run's end.
  static constexpr std::size_t kSlots = 256;

  explicit Route(pid_t process) : owner(process) {}

  const pid_t owner;
  Wake wake;
  // Items in the order their slots were claimed: a slot holds its item + 1, 0 while empty.
  std::array<std::atomic<std::uint16_t>, kSlots> slots{};
  std::atomic<std::uint64_t> claimed{0};
  std::uint64_t served = 0;  // the route's thread only
  // Whether a signal (or the request) waits in a slot, so that another one merges into it.
  std::array<std::atomic<bool>, NSIG> waiting{};
  Stops stops;
  // The run's end (leaveTheRoute): handlers under way, and from when the handler no longer
  // queues but ends the process itself, with what each signal does then.
  std::atomic<int> inHandler{0};
  std::atomic<bool> leaving{false};
  std::array<bool, NSIG> ignoredOnLeaving{};  // written before `leaving`, read after it
};

std::atomic<Route*> theRoute{nullptr};

// The route of this process, or none (a forked child's copy of its parent's is not its own).
Route* ours() {
  Route* r = theRoute.load();
  return r != nullptr && r->owner == ::getpid() ? r : nullptr;
}

// Puts an item in its turn and wakes the route's thread. Safe in a signal handler: no lock, no
// allocation, a write to a pipe that never fills.
void put(Route& r, std::uint8_t item) {
  if (item != kMark && r.waiting[item].exchange(true)) return;  // served with the one waiting
  const std::uint64_t at = r.claimed.fetch_add(1);
  r.slots[at % Route::kSlots].store(static_cast<std::uint16_t>(item + 1));
  r.wake.notify();
}

void serve(Route& r, std::uint8_t item) {
  {
    Stops& st = r.stops;
    std::lock_guard<std::mutex> guard(st.lock);
    if (item == kRequest) {
      if (st.onStop) st.onStop(0);
      return;
    }
    if (item == kMark) {
      ++st.marksReached;
      st.reached.notify_all();
      return;
    }
    if (st.onStop && sigismember(&st.taken, item)) return st.onStop(item);
    if (sigismember(&st.noted, item)) return;
  }
  if (auto end = signalEnd.load()) end(item);
  endAsUnhandled(item);
}

// Serves what waits, in order, up to a slot that is empty or claimed and not yet filled: its
// handler fills it and wakes the thread again.
void serveWhatWaits(Route& r) {
  for (;;) {
    std::atomic<std::uint16_t>& slot = r.slots[r.served % Route::kSlots];
    const std::uint16_t held = slot.load();
    if (held == 0) return;
    slot.store(0);
    ++r.served;
    const auto item = static_cast<std::uint8_t>(held - 1);
    // Before it is served: one that comes from now on is served after it.
    if (item != kMark) r.waiting[item] = false;
    serve(r, item);
  }
}

// Puts a mark in and waits until the route has served it, and so all that came before. A route
// that does not reach it has ended the process.
void waitForWhatCameBefore(Route& r, std::unique_lock<std::mutex>& lock) {
  const unsigned long mark = ++r.stops.marksSent;
  put(r, kMark);
  r.stops.reached.wait(lock, [&] { return r.stops.marksReached >= mark; });
}

// Whether the program raised the signal itself (the table in ending.h).
bool raisedByTheProgram(int s, const siginfo_t* info) {
  if (instructionFault(s) && info->si_code > 0) return true;
  return info->si_code <= 0 && info->si_pid == ::getpid();
}

// A signal that comes once the run has returned: ended by here and now, as the system would end
// the process, unless it is a stop only noted. Returns only then.
void endOnLeaving(Route& r, int s) {
  if (r.ignoredOnLeaving[s]) return;
  ::sigaction(s, &previous[s], nullptr);
  ::raise(s);
  // Blocked while its handler runs: delivered as the unblocking returns.
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, s);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

void onEndingSignal(int s, siginfo_t* info, void*) {
  const int saved = errno;
  Route* r = ours();
  if (r == nullptr || raisedByTheProgram(s, info)) {
    // The action it had before, for this one: a fault is raised again as its instruction runs
    // again (a trap's does not), anything else at once.
    ::sigaction(s, &previous[s], nullptr);
    if (!(instructionFault(s) && s != SIGTRAP && info->si_code > 0)) ::raise(s);
  } else {
    // Counted before `leaving` is read: the run's end either sees this handler under way and waits
    // for its item, or this handler sees the end and acts itself.
    r->inHandler.fetch_add(1);
    if (r->leaving.load()) {
      endOnLeaving(*r, s);
    } else {
      put(*r, static_cast<std::uint8_t>(s));
    }
    r->inHandler.fetch_sub(1);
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
  // One handler at a time on a thread: the others wait until it has noted its signal.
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

// This process's route, made if need be.
Route& theRouteMade() {
  takeEndingSignals();
  return *ours();
}

}  // namespace

// Takes, for the process's life, every ending signal that is not ignored, and serves them on a
// thread of its own (a forked child makes its own, with stops of its own). One that a sanitizer
// handles is taken too, and goes on to it when the program raised it itself.
void takeEndingSignals() {
  static std::mutex& starting = *new std::mutex;
  std::lock_guard<std::mutex> guard(starting);
  if (ours() != nullptr) return;
  auto* r = new Route(::getpid());
  try {
    threadWithoutEndingSignals([r] {
      for (;;) {
        r->wake.wait();
        serveWhatWaits(*r);
      }
    }).detach();
  } catch (...) {
    delete r;
    throw;
  }
  // Whole before a handler can find it.
  theRoute = r;
  for (int s : theEndingSignals())
    if (!ignoredNow(s)) takeSignal(s);
}

void endSignalsBy(void (*end)(int signal)) { signalEnd = end; }

void endAsUnhandled(int s) {
  struct sigaction unhandled {};
  unhandled.sa_handler = SIG_DFL;
  sigemptyset(&unhandled.sa_mask);
  ::sigaction(s, &unhandled, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, s);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(s);
  // Only a signal whose default action leaves the process running comes back here.
  ::_exit(128 + s);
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
  Stops& st = theRouteMade().stops;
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
  Route* r = ours();
  if (r == nullptr) return;  // a forked child's copy
  std::unique_lock<std::mutex> lock(r->stops.lock);
  waitForWhatCameBefore(*r, lock);
  r->stops.onStop = nullptr;
  sigemptyset(&r->stops.taken);
}

void StopSignals::request() {
  if (Route* r = ours()) put(*r, kRequest);
}

void stopBegun(std::span<const int> stops) {
  Stops& st = theRouteMade().stops;
  std::lock_guard<std::mutex> guard(st.lock);
  for (int s : stops) sigaddset(&st.noted, s);
}

// The run's end. Every signal whose handler ran before it is served: the handlers that see
// `leaving` clear have put their signal in before the mark, since this thread waits for those
// under way once `leaving` is set; the ones that see it set end the process themselves. From the
// new actions on, the system ends the process by any signal that comes, before its exit. What
// remains is a signal the system had given a handler before the new actions but whose handler has
// not begun by the time this returns, a window of a few instructions.
void leaveTheRoute() {
  Route* r = ours();
  if (r == nullptr) return;
  std::unique_lock<std::mutex> lock(r->stops.lock);
  for (int s : theEndingSignals()) r->ignoredOnLeaving[s] = sigismember(&r->stops.noted, s) == 1;
  r->leaving = true;
  for (int s : theEndingSignals()) {
    if (!routedHere(s)) continue;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ::sigaction(s, r->ignoredOnLeaving[s] ? &ignored : &previous[s], nullptr);
  }
  while (r->inHandler.load() != 0) sched_yield();
  waitForWhatCameBefore(*r, lock);
}

}  // namespace program
