// The ends of a program other than its own return, and the one rule they keep where they meet.
//
// A program that changes the user's system while it runs registers how to put each change back:
// micRelay switches the default input device, processAudioTap makes a process tap, and a program
// that writes a file makes a temporary one. Each is a PutBack, and is made only through its
// change().
//
// The threads that may end the process, the end each gives, and what each may wait on first:
//
//   thread                                   | end                                  | waits on
//   -----------------------------------------+--------------------------------------+---------
//   any, through the terminate handler (an   | "<program>: cannot go on: <reason>", | (a)
//   exception nobody catches)                | status 70                            |
//   the thread of a platform call (a         | the fault's line, status 70          | (a)
//   desktop fault)                           |                                      |
//   the route's thread (signal_route.h)      | as the signal would, unhandled       | (a)
//   the stop's deadline                      | the stop's status, 0 or 74           | (a)
//   (audio/common/stop_requests.h)           |                                      |
//   standard output's watch (output.h)       | as a lost line would: SIGPIPE, or 74 | (a)
//   a maker whose work returns after an end  | the end under way                    | (b)
//   put its change back                      |                                      |
//
//   (a) a change whose maker holds it: at most kHeldChangeWait; a put-back another end runs:
//       until that run is done; standard error, for a line: at most a second.
//   (b) the put-back an end runs of its change: until that run is done.
//
// Where ends meet (two threads, or a second end on the thread of the first):
//   - the first end decides how the process ends; a later one only helps put back;
//   - each registered change is standing, being made (its maker's work under way in change()),
//     being put back, or back. Only the end that claims it runs its put-back; any other end waits
//     for that run to finish, however long it takes, so that no put-back runs twice at once. Then
//     the first thread that finds every change back ends the process as decided; the others
//     sleep until it has;
//   - an end claims a change it can lock: nobody is making it, or this thread is, and ends inside
//     its work (no end waits while it holds a change);
//   - an end waits for a change whose maker holds it at most kHeldChangeWait, then claims it all
//     the same and puts it back beside the work: that maker is stuck (it may wait for this end).
//     When the maker's work returns after that, while the process still runs, it puts the change
//     back again under its own lock once that run is done (its work may have made part of it
//     anew), and an end waits for that second run. When the maker instead ends inside its work,
//     it puts the change back itself at once, since the run beside it may wait for what it holds
//     (a platform call under way): the one case where a second run begins while the first
//     stands, that one stuck behind this thread;
//   - after an end no change is made: a thread that calls change(), or whose PutBack goes, joins
//     the end instead.
//
// The signals whose default action ends the process are taken, with the program's first change
// or its first StopSignals, by the route of signal_route.h, kept until the exit. Each one sent from
// outside ends the process as the signal would have unhandled, once what stands is back
// (endBySignal); a stop goes to the StopSignals that takes it, or, once the stop has begun, is only
// noted, so that the run ends as its stop decided. A forked child does not serve its parent's
// route, nor put back its parent's changes. Once the run returns (runMain), a signal noted before
// the exit is still the exit (signal_route.h: leaveTheRoute).
//
// Which signals count as the program's own, and keep the action they had before the route (a
// state that raised them cannot be trusted to put anything back; a sanitizer still reports it):
//
//   signal                                          | the program's own when
//   ------------------------------------------------+------------------------------------------
//   SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP        | an instruction raised it (si_code > 0)
//   SIGABRT (abort), any signal sent by raise(),    | sent by the process itself (si_code <= 0
//   sigqueue() or kill() to itself                  | and the sender is this process)
//   SIGPIPE, SIGXFSZ for its own write              | sent by the system for this process (the
//                                                   | same: si_code <= 0, this process)
//   SIGSYS                                          | never: a policy set from outside (seccomp)
//                                                   | raises it, so it puts back first
//
// Every other one is sent from outside (another process, or the system for a limit or a hang-up)
// and puts back first.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string_view>

namespace program {

// The status of a run that could not go on (EX_SOFTWARE).
inline constexpr int kCannotGoOn = 70;

// How long an end waits for a change whose maker holds it.
inline constexpr std::chrono::milliseconds kHeldChangeWait{1000};

// A change to the user's system and how to put it back, registered for the object's life (at most
// 16 at once; std::length_error beyond).
//
// Two rules for the put-back itself, which the ends cannot keep for it:
//   - it takes no lock that a thread may hold while it ends (a failure, a fault, an end joined
//     inside another change's work): the end that runs the put-back never gets it, and every other
//     end waits for that run without a bound, so the process hangs;
//   - it makes no change: change() joins the end under way, so a put-back that calls it (its own
//     PutBack's or another's) stops there, and what it had left to put back stays.
class PutBack {
 public:
  explicit PutBack(std::function<void()> putBack);
  // The program's own end: it has put the change back itself, or made none. During an end, the
  // thread joins it (an end may be putting this change back).
  ~PutBack();
  PutBack(const PutBack&) = delete;
  PutBack& operator=(const PutBack&) = delete;

  // Runs `work`, which makes the change, records it or puts it back, so that an end never puts
  // back half of it. Before the first change the ending signals are taken (above; a thread and a
  // pipe are made for them: std::system_error when they cannot be). During an end, joins it
  // instead; when an end claimed the change while `work` ran, puts it back again once `work` is
  // done, then joins the end. Any thread; work may nest.
  template <typename Work>
  decltype(auto) change(Work&& work) {
    std::lock_guard<std::recursive_mutex> guard(changing_);
    beforeChange();
    const Making making{*this};
    return work();
  }

 private:
  friend void putBackAll();
  enum class State {
    standing,                // no work of its maker's under way, no end has put it back
    beingMade,               // its maker's work is under way (change())
    beingPutBack,            // an end runs its put-back (or its maker, a second time)
    beingPutBackBesideWork,  // an end that waited long enough runs it while its maker's work goes on
    back,
    backBesideWork  // put back beside its maker's work: the maker puts it back again when that returns
  };
  // The outermost work of a change: entered once its lock is held, left before it is let go.
  struct Making {
    PutBack& change;
    explicit Making(PutBack& c) : change(c) { change.enter(); }
    ~Making() { change.leave(); }
  };
  void beforeChange();
  void enter();
  void leave();
  // Claims the change and runs its put-back, or waits for the run another end has claimed.
  void putBackAsAnEnd(std::chrono::steady_clock::time_point heldUntil);
  void run();

  std::function<void()> putBack_;
  // The process that registered it: a forked child has a copy, which is not its own to put back.
  pid_t owner_;
  std::recursive_mutex changing_;
  int depth_ = 0;  // of nested work, under changing_
  std::atomic<State> state_ = State::standing;
  std::atomic<bool> makerReturned_ = false;  // its maker's work returned after an end put it back
};

// Puts back every registered change that is not back yet, as an end does.
void putBackAll();

// Whether an end has been decided.
bool endUnderWay();
// Joins the end under way, if one was decided: never returns then.
void joinAnEndUnderWay();

// The ends. Each puts back every registered change, then ends the process, unless an end came
// first: then it helps put back, and the process ends as that one decided.
// Writes `line` and a line feed on standard error and ends with `status`, at once (no exit
// handlers: other threads may still run).
[[noreturn]] void endWithFailure(std::string_view line, int status = kCannotGoOn);
// Ends as the default action of `signal` would, unhandled.
[[noreturn]] void endBySignal(int signal);
// Ends with `status`, writing nothing.
[[noreturn]] void endNow(int status);

// What a program does first (runMain): an exception that nobody catches, on any thread, and a
// desktop fault end through endWithFailure, with "<name>: cannot go on: <reason>" for the
// exception; SIGXFSZ is ignored, so that a write past the file-size limit fails like any other;
// the ending signals are unblocked, whatever mask the program inherited.
void takeOverEnds(std::string_view name);

// The name given to takeOverEnds ("program" before).
std::string_view programName();

}  // namespace program
