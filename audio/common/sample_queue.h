// A serial queue of sample lists: lists submitted from a capture thread are handed, in order and
// one at a time, to the queue's step on a thread of its own. Submitting never waits for the step.
// With a bound, the lists waiting may hold at most that many samples: beyond it the oldest are
// dropped, and the step is told how many samples were lost before it gets the next list.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class SampleQueue {
 public:
  using Step = std::function<void(std::vector<std::int16_t>&& samples)>;
  using Dropped = std::function<void(std::size_t samples)>;

  // `bound` 0: no bound.
  explicit SampleQueue(Step step, std::size_t bound = 0, Dropped dropped = nullptr);
  ~SampleQueue();
  SampleQueue(const SampleQueue&) = delete;
  SampleQueue& operator=(const SampleQueue&) = delete;

  // An empty list is not queued.
  void submit(std::vector<std::int16_t> samples);
  // Runs `work` on the queue after every list submitted before it, and waits for it.
  void sync(const std::function<void()>& work);
  // Drops what waits and ends the queue's thread (a step under way is finished first).
  void shutdown();

 private:
  struct Item {
    std::vector<std::int16_t> samples;
    const std::function<void()>* work = nullptr;
    bool* done = nullptr;
  };
  void serve();

  Step step_;
  std::size_t bound_;
  Dropped dropped_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Item> items_;
  std::size_t waiting_ = 0;  // samples in items_
  std::size_t lost_ = 0;     // samples dropped and not yet reported
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace audio
