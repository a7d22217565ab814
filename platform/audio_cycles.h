// Inside platform/ only: the audio stand-ins' I/O threads. Each calls its cycle function at a
// steady pace of the desktop's time (real time divided by the world's time scale), measured from
// the start so that slow cycles do not make the stream drift.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/desktop.h"

namespace platform::audio {

// What the default input device hears now (core_audio.cc): its sound, rate and channels.
struct Input {
  Sound sound;
  std::optional<double> nominalSampleRate;
  std::uint32_t channels = 1;
};
Input defaultInput();

class CycleThread {
 public:
  CycleThread() = default;
  CycleThread(const CycleThread&) = delete;
  CycleThread& operator=(const CycleThread&) = delete;
  ~CycleThread() { stop(); }

  // Calls cycle(0), cycle(1), ... one every `seconds` of the desktop's time, the first at once.
  void start(double seconds, std::function<void(std::uint64_t)> cycle) {
    stop();
    state_ = std::make_shared<State>();
    const double period = seconds / currentWorld().timeScale;  // real seconds
    thread_ = std::thread([state = state_, period, cycle = std::move(cycle)] {
      // As the platform's I/O threads, this one takes no SIGINT or SIGTERM: they go to the program.
      sigset_t stops;
      sigemptyset(&stops);
      sigaddset(&stops, SIGINT);
      sigaddset(&stops, SIGTERM);
      pthread_sigmask(SIG_BLOCK, &stops, nullptr);
      try {
        run(*state, period, cycle);
      } catch (...) {
        // The program failed in its callback and ends the process from here: a stop that waits for
        // this thread (it may hold what the end needs) lets it go instead.
        state->leave(/*failed=*/true);
        throw;
      }
      state->leave(/*failed=*/false);
    });
  }

  // No cycle runs once this returns. From the cycle itself only on the way to the end of the
  // process (a program that fails in its callback tears its objects down on this thread before it
  // ends): the thread is let go, and it never returns to the loop; so is a thread whose cycle
  // failed.
  void stop() {
    if (!state_) return;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->stopping = true;
    }
    state_->wake.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
      return;
    }
    {
      std::unique_lock<std::mutex> lock(state_->mutex);
      state_->wake.wait(lock, [this] { return state_->done || state_->failed; });
      if (state_->failed) {
        thread_.detach();
        return;
      }
    }
    thread_.join();
  }

  bool running() const { return thread_.joinable(); }

 private:
  static constexpr double kFarthest = 1e9;  // seconds, about 32 years

  // Shared with the thread, which a failed cycle keeps after the CycleThread has gone.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool done = false;    // the thread left its loop
    bool failed = false;  // a cycle threw: the thread is ending the process
    void leave(bool failing) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        (failing ? failed : done) = true;
      }
      wake.notify_all();
    }
  };

  static void run(State& state, double period, const std::function<void(std::uint64_t)>& cycle) {
    const auto begin = std::chrono::steady_clock::now();
    for (std::uint64_t k = 0;; ++k) {
      const double after = period * static_cast<double>(k);
      {
        std::unique_lock<std::mutex> lock(state.mutex);
        const auto stop = [&state] { return state.stopping; };
        if (!(after <= kFarthest)) {
          // A cycle further away than any run lasts (a rate near 0) never comes.
          state.wake.wait(lock, stop);
          return;
        }
        const auto due = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(after));
        if (state.wake.wait_until(lock, due, stop)) return;
      }
      cycle(k);
    }
  }

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace platform::audio
