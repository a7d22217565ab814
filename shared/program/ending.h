// The ends of a program other than its own return, and the one rule they keep where they meet.
//
// A program that changes the user's system while it runs registers how to put each change back:
// micRelay switches the default input device, processAudioTap makes a process tap, and a program
// that writes a file makes a temporary one. Each is a PutBack, and is made only through its
// change().
//
// The ends, and the threads they come on:
//   - an exception nobody catches (no memory, no thread, no descriptor), on any thread, through
//     the terminate handler: "<program>: cannot go on: <reason>", status 70;
//   - a desktop fault (a journal that refuses a line, a recording that cannot be read), on the
//     thread of the platform call: its line, status 70;
//   - a signal whose default action ends the process, sent by another process (or by the system
//     for a limit or a hang-up), on the thread that serves the signals: the stop requests' thread
//     of the streaming programs, or one of our own, made with a program's first change: the end
//     the signal gives unhandled. SIGINT and SIGTERM are a streaming program's stop, which is its
//     own end. A fault the program raises itself (a real SIGSEGV, an abort) keeps its default
//     action: the state it leaves cannot be trusted to put anything back;
//   - the stop's deadline (audio/common/stop_requests.h) and whoever calls endNow().
//
// Where ends meet (two threads, or a second end on the thread of the first):
//   - the first end decides how the process ends; a later one only helps put back;
//   - every end puts back every change that is not back yet, then the first thread that finds
//     them all back ends the process as decided; the others sleep until it has;
//   - no end waits while it holds a change: a thread that is inside change() when it ends (its
//     work failed) puts that change back itself, since it holds its lock;
//   - an end waits for a change another thread is making at most kHeldChangeWait, then puts it
//     back all the same: that thread is stuck (it may wait for this one);
//   - after an end no change is made: a thread that calls change(), or whose PutBack goes, joins
//     the end instead.
#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace program {

// The status of a run that could not go on (EX_SOFTWARE).
inline constexpr int kCannotGoOn = 70;

// How long an end waits for a change that another thread is making.
inline constexpr std::chrono::milliseconds kHeldChangeWait{1000};

// Every signal whose default action ends the process and that a handler can take, in number order
// (SIGHUP, SIGINT, ... SIGSYS, and the real-time signals the C library leaves to programs).
std::span<const int> endingSignals();
// The ending signals in a set, with or without those that an instruction of the program raises
// itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS): a thread that blocks those dies at
// its first fault, before any handler (a sanitizer's) can report it.
sigset_t endingSignalSet(bool withFaults = true);

// A change to the user's system and how to put it back, registered for the object's life (at most
// 16 at once; std::length_error beyond).
class PutBack {
 public:
  explicit PutBack(std::function<void()> putBack);
  // The program's own end: it has put the change back itself, or made none. During an end, the
  // thread joins it (an end may be putting this change back).
  ~PutBack();
  PutBack(const PutBack&) = delete;
  PutBack& operator=(const PutBack&) = delete;

  // Runs `work`, which makes the change, records it or puts it back, so that an end never puts
  // back half of it. Before the first change, the signals that would end the process unhandled
  // are taken, so that one that comes while the change stands puts it back first (a thread and a
  // pipe are made for them: std::system_error when they cannot be). During an end, joins it
  // instead. Any thread; work may nest.
  template <typename Work>
  decltype(auto) change(Work&& work) {
    std::lock_guard<std::recursive_mutex> guard(changing_);
    beforeChange();
    return work();
  }

 private:
  friend void putBackAll();
  void beforeChange();

  std::function<void()> putBack_;
  std::recursive_mutex changing_;
  std::atomic<bool> back_ = false;  // put back by an end; set under changing_, or by an end that waited long enough
};

// Puts back every registered change that is not back yet, as an end does.
void putBackAll();

// Whether an end has been decided.
bool endUnderWay();

// The ends. Each puts back every registered change, then ends the process, unless an end came
// first: then it helps put back, and the process ends as that one decided.
// Writes `line` and a line feed on standard error and ends with `status`, at once (no exit
// handlers: other threads may still run).
[[noreturn]] void endWithFailure(std::string_view line, int status = kCannotGoOn);
// Ends as the default action of `signal` would, unhandled.
[[noreturn]] void endBySignal(int signal);
// Ends with `status`, writing nothing.
[[noreturn]] void endNow(int status);

// Sends `signals` (ending signals) to `fd`, the write end of a pipe that does not block, until the
// object goes, and then back where they went before: each one that comes from outside the program
// is written there as one byte, its number, by a handler that does nothing else. One the program
// raises itself takes the action it had before (its default, or a sanitizer's report).
class SignalRoute {
 public:
  SignalRoute(std::span<const int> signals, int fd);
  ~SignalRoute();
  SignalRoute(const SignalRoute&) = delete;
  SignalRoute& operator=(const SignalRoute&) = delete;

 private:
  std::vector<std::pair<int, int>> before_;  // each signal and where it went before (-1: not routed)
};

// What a program does first (runMain): an exception that nobody catches, on any thread, and a
// desktop fault end through endWithFailure, with "<name>: cannot go on: <reason>" for the
// exception; SIGXFSZ is ignored, so that a write past the file-size limit fails like any other;
// the ending signals are unblocked, whatever mask the program inherited.
void takeOverEnds(std::string_view name);

}  // namespace program
