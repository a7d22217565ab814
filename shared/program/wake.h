// The one way a thread that sleeps in poll() is woken: by the route of the ending signals (from a
// signal handler), by a run loop's tasks, and by a watch that is told to end.
#pragma once

#include <atomic>

namespace program {

// A pipe that wakes one waiter. Wakes that come while one is pending merge into it, so at most a
// byte or two ever wait in the pipe: it never fills, and no wake is dropped.
//
// The protocol: a waker first publishes what the waiter should find (a task queued, a slot
// filled), then calls notify(). The waiter sleeps until fd() is readable (wait(), or its own poll
// of fd() among other descriptors, then consume()), and only then looks at what was published.
// Whatever was published before a notify() that the waiter's consume() let through is seen by the
// look that follows; anything later wakes it again.
class Wake {
 public:
  // std::system_error ("could not make a pipe") when no pipe can be made.
  Wake();
  ~Wake();
  Wake(const Wake&) = delete;
  Wake& operator=(const Wake&) = delete;

  // Any thread; safe in a signal handler. Never blocks.
  void notify() noexcept;
  // Readable once notified.
  int fd() const { return fds_[0]; }
  // Once fd() was found readable: takes the wake, so that the next notify() writes again.
  void consume() noexcept;
  // Sleeps until notified, then consumes the wake.
  void wait() noexcept;

 private:
  int fds_[2] = {-1, -1};
  std::atomic<bool> pending_{false};
};

}  // namespace program
