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
    stopping_ = false;
    const double period = seconds / currentWorld().timeScale;  // real seconds
    thread_ = std::thread([this, period, cycle = std::move(cycle)] {
      // As the platform's I/O threads, this one takes no SIGINT or SIGTERM: they go to the program.
      sigset_t stops;
      sigemptyset(&stops);
      sigaddset(&stops, SIGINT);
      sigaddset(&stops, SIGTERM);
      pthread_sigmask(SIG_BLOCK, &stops, nullptr);
      const auto begin = std::chrono::steady_clock::now();
      for (std::uint64_t k = 0;; ++k) {
        const double after = period * static_cast<double>(k);
        {
          std::unique_lock<std::mutex> lock(mutex_);
          const auto stop = [this] { return stopping_; };
          if (!(after <= kFarthest)) {
            // A cycle further away than any run lasts (a rate near 0) never comes.
            wake_.wait(lock, stop);
            return;
          }
          const auto due = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(after));
          if (wake_.wait_until(lock, due, stop)) return;
        }
        cycle(k);
      }
    });
  }

  // No cycle runs once this returns. From the cycle itself only on the way to the end of the
  // process (a program that fails in its callback tears its objects down on this thread before it
  // ends): the thread is let go, and it never returns to the loop.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
      return;
    }
    thread_.join();
  }

  bool running() const { return thread_.joinable(); }

 private:
  static constexpr double kFarthest = 1e9;  // seconds, about 32 years
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::audio
