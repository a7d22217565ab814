#include "audio/common/sample_queue.h"

#include <pthread.h>
#include <signal.h>

#include <iterator>
#include <utility>

namespace audio {

SampleQueue::SampleQueue(Step step, std::size_t bound, Dropped dropped)
    : step_(std::move(step)), bound_(bound), dropped_(std::move(dropped)), thread_([this] { serve(); }) {}

SampleQueue::~SampleQueue() { shutdown(); }

void SampleQueue::submit(std::vector<std::int16_t> samples) {
  if (samples.empty()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_) return;
    waiting_ += samples.size();
    items_.push_back(Item{std::move(samples)});
    // The oldest audio goes first; a pending sync stays.
    while (bound_ && waiting_ > bound_) {
      auto oldest = items_.begin();
      while (oldest != items_.end() && oldest->work) ++oldest;
      if (oldest == items_.end() || std::next(oldest) == items_.end()) break;
      waiting_ -= oldest->samples.size();
      lost_ += oldest->samples.size();
      items_.erase(oldest);
    }
  }
  wake_.notify_one();
}

void SampleQueue::sync(const std::function<void()>& work) {
  if (thread_.get_id() == std::this_thread::get_id()) {
    work();
    return;
  }
  bool done = false;
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return;
  items_.push_back(Item{{}, &work, &done});
  wake_.notify_one();
  finished_.wait(lock, [&] { return done || stopping_; });
}

void SampleQueue::shutdown() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    items_.clear();
    waiting_ = 0;
  }
  wake_.notify_all();
  finished_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SampleQueue::serve() {
  // Signals are for the main thread's loop, which then sees them in the order they came.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  for (;;) {
    Item item;
    std::size_t lost = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
      if (stopping_) return;
      item = std::move(items_.front());
      items_.pop_front();
      waiting_ -= item.samples.size();
      if (!item.work) lost = std::exchange(lost_, 0);
    }
    if (item.work) {
      (*item.work)();
      std::lock_guard<std::mutex> guard(mutex_);
      *item.done = true;
      finished_.notify_all();
      continue;
    }
    if (lost && dropped_) dropped_(lost);
    step_(std::move(item.samples));
  }
}

}  // namespace audio
