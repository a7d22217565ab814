// The ends of a program other than its own return: a failure on any thread (an exception nobody
// catches: no memory, no thread, no descriptor), a desktop fault, and the signals whose default
// action ends the process. Two programs change the user's system while they run (micRelay switches
// the default input device, processAudioTap makes a process tap); each registers how to put its
// change back, and every one of these ends puts it back first.
#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string_view>

namespace program {

// The status of a run that could not go on (EX_SOFTWARE).
inline constexpr int kCannotGoOn = 70;

// The signals whose default action ends the process and that a host, a terminal or a limit may
// send: SIGINT and SIGTERM, which the streaming programs take as a stop, and SIGHUP, SIGQUIT,
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF and SIGPWR.
std::span<const int> endingSignals();

// A change to the user's system and how to put it back, registered for the object's life.
class PutBack {
 public:
  explicit PutBack(std::function<void()> putBack);
  // The program's own end: it has put the change back itself, or made none.
  ~PutBack();
  PutBack(const PutBack&) = delete;
  PutBack& operator=(const PutBack&) = delete;

  // Runs `work`, which makes the change, records it or puts it back, so that an end never puts
  // back half of it: an end's putting back waits for it. After an end has put back, no work runs
  // again; a caller waits for the end, which is under way. Any thread; work may nest.
  template <typename Work>
  decltype(auto) change(Work&& work) {
    std::lock_guard<std::recursive_mutex> guard(changing_);
    if (ended_) waitForTheEnd();
    return work();
  }

  // Sleeps until the end under way on another thread ends the process.
  [[noreturn]] static void waitForTheEnd();

 private:
  friend void putBackAll();

  std::function<void()> putBack_;
  std::recursive_mutex changing_;
  bool ended_ = false;  // under changing_
};

// Puts back every registered change, once. For the ends below.
void putBackAll();

// Puts back every registered change, then writes `line` and a line feed on standard error and ends
// the process with `status`, at once (no exit handlers: other threads may still run). The first
// caller ends the process; a thread that calls it meanwhile waits for that end.
[[noreturn]] void endWithFailure(std::string_view line, int status = kCannotGoOn);

// Puts back every registered change, then ends the process by the default action of `signal`,
// as the signal would have ended it unhandled.
[[noreturn]] void endBySignal(int signal);

// What a program does first (runMain): an exception that nobody catches, on any thread, and a
// desktop fault end through endWithFailure, with "<name>: cannot go on: <reason>" for the
// exception; SIGXFSZ is ignored, so that a write past the file-size limit fails like any other;
// the ending signals are unblocked, whatever mask the program inherited.
void takeOverEnds(std::string_view name);

}  // namespace program
