// A serial queue of sample lists: lists submitted from a capture thread are handed, in order and
// one at a time, to the queue's step on a thread of its own. Submitting never waits for the step.
// With a bound, the lists waiting may hold at most that many samples: beyond it the oldest are
// dropped, and the step is told how many samples were lost before it gets the next list.
//
// A step that only gathers samples until it has a chunk says how many more it needs (`need`): the
// queue's thread then sleeps until that many wait, and hands them over together, so that the
// capture cycles that complete no chunk cost no wake-up. What the step writes comes as early as
// with a wake-up per list: in the hand-over of the list that completes a chunk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

// The audio a streamer lets wait for standard output: beyond this many seconds the oldest goes.
inline constexpr double kBacklogSeconds = 5;
// kBacklogSeconds of audio at `rate`, and at least one chunk of `samplesPerChunk`.
std::size_t backlogBound(double rate, std::size_t samplesPerChunk);
// The line that says the bound dropped `samples` at `rate`.
std::string droppedAudioLine(std::size_t samples, double rate);

class SampleQueue {
 public:
  using Step = std::function<void(std::vector<std::int16_t>&& samples)>;
  using Dropped = std::function<void(std::size_t samples)>;
  // Asked on the queue's thread after each step: the samples the step needs before it has
  // anything to do again (0: wake it for every list).
  using Need = std::function<std::size_t()>;
  using Clock = std::chrono::steady_clock;

  // `bound` 0: no bound.
  explicit SampleQueue(Step step, std::size_t bound = 0, Dropped dropped = nullptr, Need need = nullptr);
  ~SampleQueue();
  SampleQueue(const SampleQueue&) = delete;
  SampleQueue& operator=(const SampleQueue&) = delete;

  // For the lists submitted from now on.
  void setBound(std::size_t bound);
  // An empty list is not queued.
  void submit(std::vector<std::int16_t> samples);
  // Runs `work` on the queue after every list submitted before it; never dropped.
  void post(std::function<void()> work);
  // The same, and waits for it, at most until `deadline`; true when it ran. Work that missed the
  // deadline still runs when its turn comes.
  bool sync(std::function<void()> work, Clock::time_point deadline = Clock::time_point::max());
  // Drops what waits and ends the queue's thread, after the step under way; waits for that step
  // at most until `deadline` (true when it ended). A queue left behind a step that never ends
  // (a write nobody takes) can only go with the process.
  bool shutdown(Clock::time_point deadline = Clock::time_point::max());

 private:
  struct Item {
    std::vector<std::int16_t> samples;
    std::function<void()> work;  // instead of samples
    std::shared_ptr<bool> done;  // for sync: set under the lock once the work ran
  };
  void serve();
  // Under the lock: whether the queue's thread has something to do.
  bool ready() const;

  Step step_;
  std::size_t bound_;
  Dropped dropped_;
  Need need_;
  std::size_t needed_ = 0;  // samples the step waits for
  std::size_t works_ = 0;   // work items in items_
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Item> items_;
  std::size_t waiting_ = 0;  // samples in items_
  std::size_t lost_ = 0;     // samples dropped and not yet reported
  bool stopping_ = false;
  bool ended_ = false;  // the thread has left serve()
  std::thread thread_;
};

}  // namespace audio
