// The route of the ending signals: the signals whose default action ends the process, taken by one
// handler for the process's life and served, one at a time, on a thread of their own.
//
// The handler only notes a signal: it puts it in a queue of fixed size that needs no lock (a
// signal handler may take none) and wakes the route's thread (wake.h). That thread serves each in
// its turn: a stop goes to the StopSignals that takes it, a stop once the stop has begun is only
// noted, and any other signal ends the process as the program's ends decide (endSignalsBy): what
// stands put back first, then the end the signal gives unhandled. A signal noted while the same
// one waits in the queue is served with it, as the system merges a signal that is pending already.
// Signals are served in the order their handlers ran. Linux delivers standard signals that are
// pending together lowest number first, so of two sent at nearly the same moment the lower may be
// served first, whichever was sent first.
//
// The route is taken with the program's first change (ending.h) or its first StopSignals, so that
// no signal finds the program between two handlers; one that is ignored then stays ignored. A
// forked child does not serve its parent's route: there each signal does what it did before the
// route was made, until the child makes a route of its own, which starts with no stops.
#pragma once

#include <signal.h>

#include <functional>
#include <span>
#include <thread>

namespace program {

// Every signal whose default action ends the process and that a handler can take, in number order
// (SIGHUP, SIGINT, ... SIGSYS, and the real-time signals the C library leaves to programs).
std::span<const int> endingSignals();
// The ending signals in a set, with or without those that an instruction of the program raises
// itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS): a thread that blocks those dies at
// its first fault, before any handler (a sanitizer's) can report it.
sigset_t endingSignalSet(bool withFaults = true);

// Starts a thread that blocks the ending signals but those an instruction raises, so that their
// handler runs on the main thread (or another thread of the platform's). Throws std::system_error
// ("could not start a thread") when no thread can be made.
std::thread threadWithoutEndingSignals(std::function<void()> body);

// Takes the ending signals for the process's life, once per process (a forked child makes its
// own): std::system_error when the route's thread or pipe cannot be made.
void takeEndingSignals();

// How a signal that no stop takes ends the process from now on; until this is called,
// endAsUnhandled. The program's ends give theirs (ending.h), so that the route needs
// nothing of them.
void endSignalsBy(void (*end)(int signal));

// Ends the process at once as `signal` would, unhandled, whatever its action and this thread's
// mask: nothing is put back.
[[noreturn]] void endAsUnhandled(int signal);

// The stops of a program that stops on signals (SIGINT and SIGTERM for the streaming programs).
// One at a time.
class StopSignals {
 public:
  // From now on each of `stops` sent from outside runs `onStop` with its number on the route's
  // thread, in its turn, instead of ending the process; a stop inherited as ignored is taken too.
  // `onStop` must not wait. Takes the ending signals first.
  StopSignals(std::span<const int> stops, std::function<void(int signal)> onStop);
  // What came before (signals, requests) has gone to onStop, and nothing goes to it once this
  // returns. The stops end the process again (what stands put back first; one inherited as
  // ignored is ignored again), or, once stopBegun(), are only noted.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // A stop of the program's own: runs `onStop` with 0 on the route's thread, in its turn among the
  // signals. Any thread of the process that made it; nothing in a forked child.
  void request();
};

// The program's stop has begun: from now on until the exit, `stops` that no StopSignals takes are
// only noted, so that one that comes as the run ends never changes how it ends. Any thread.
void stopBegun(std::span<const int> stops);

// The run has returned and nothing it changed stands: what comes from here to the exit. Each
// ending signal noted before is served first (an ending one ends the process now, by that
// signal); from here a stop only noted is ignored, and any other signal does what it did before
// the route, so that the system itself ends the process by it, as it would unhandled. Nothing when
// this process made no route. The main thread, once, just before the exit.
void leaveTheRoute();

}  // namespace program
