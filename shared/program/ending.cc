#include "shared/program/ending.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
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
#include "shared/program/signal_route.h"

namespace program {

namespace {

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
  endAsUnhandled(end.signal);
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

}  // namespace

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
  endSignalsBy(endBySignal);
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
  // Put back before this work began (putBackAll() outside an end): nothing was claimed meanwhile.
  if (made != State::beingPutBackBesideWork && made != State::backBesideWork) return;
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

void joinAnEndUnderWay() {
  if (endUnderWay()) joinTheEnd();
}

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

void takeOverEnds(std::string_view name) {
  const std::size_t n = std::min(name.size(), sizeof nameOfProgram - 1);
  std::memcpy(nameOfProgram, name.data(), n);
  nameOfProgram[n] = '\0';
  if (!reserve) reserve = std::malloc(kReserve);
  std::set_terminate(onTerminate);
  platform::setFaultEnd(endWithDesktopFault);
  endSignalsBy(endBySignal);
  ::signal(SIGXFSZ, SIG_IGN);
  const sigset_t ending = endingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

std::string_view programName() { return nameOfProgram; }

}  // namespace program
