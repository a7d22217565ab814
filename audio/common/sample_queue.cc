#include "audio/common/sample_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "shared/program/signal_route.h"

namespace audio {

std::size_t backlogBound(double rate, std::size_t samplesPerChunk) {
  const double samples = rate * kBacklogSeconds;
  // A rate no capture has (not finite, far beyond any device) gets the bound of a huge one.
  constexpr double most = 1e12;
  const std::size_t bound = samples >= 1 ? static_cast<std::size_t>(std::min(samples, most)) : 0;
  return std::max(bound, std::max<std::size_t>(samplesPerChunk, 1));
}

std::string droppedAudioLine(std::size_t samples, double rate) {
  const double ms = rate > 0 ? static_cast<double>(samples) * 1000 / rate : 0;
  return "Dropped " + std::to_string(static_cast<long long>(std::min(ms, 1e15))) +
         " ms of audio: standard output is not keeping up";
}

SampleQueue::SampleQueue(Step step, std::size_t bound, Dropped dropped, Need need)
    : step_(std::move(step)),
      bound_(bound),
      dropped_(std::move(dropped)),
      need_(std::move(need)),
      thread_(program::threadWithoutEndingSignals([this] { serve(); })) {}

SampleQueue::~SampleQueue() { shutdown(); }

void SampleQueue::setBound(std::size_t bound) {
  std::lock_guard<std::mutex> guard(mutex_);
  bound_ = bound;
}

bool SampleQueue::ready() const { return stopping_ || works_ > 0 || (!items_.empty() && waiting_ >= needed_); }

void SampleQueue::submit(std::vector<std::int16_t> samples) {
  if (samples.empty()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_) return;
    waiting_ += samples.size();
    items_.push_back(Item{std::move(samples), nullptr, nullptr});
    // The oldest audio goes first; work stays.
    while (bound_ && waiting_ > bound_) {
      auto oldest = items_.begin();
      while (oldest != items_.end() && oldest->work) ++oldest;
      if (oldest == items_.end() || std::next(oldest) == items_.end()) break;
      waiting_ -= oldest->samples.size();
      lost_ += oldest->samples.size();
      items_.erase(oldest);
    }
    wake = ready();
  }
  if (wake) wake_.notify_one();
}

void SampleQueue::post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_) return;
    items_.push_back(Item{{}, std::move(work), nullptr});
    ++works_;
  }
  wake_.notify_one();
}

bool SampleQueue::sync(std::function<void()> work, Clock::time_point deadline) {
  if (thread_.get_id() == std::this_thread::get_id()) {
    work();
    return true;
  }
  auto done = std::make_shared<bool>(false);
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return false;
  items_.push_back(Item{{}, std::move(work), done});
  ++works_;
  wake_.notify_one();
  const auto over = [&] { return *done || stopping_; };
  if (deadline == Clock::time_point::max()) {
    finished_.wait(lock, over);
  } else {
    finished_.wait_until(lock, deadline, over);
  }
  return *done;
}

bool SampleQueue::shutdown(Clock::time_point deadline) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    items_.clear();
    waiting_ = 0;
    works_ = 0;
  }
  wake_.notify_all();
  finished_.notify_all();
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return true;
  if (deadline != Clock::time_point::max()) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!finished_.wait_until(lock, deadline, [this] { return ended_; })) return false;
  }
  thread_.join();
  return true;
}

void SampleQueue::serve() {
  for (;;) {
    Item item;
    std::size_t lost = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return ready(); });
      if (stopping_) {
        ended_ = true;
        finished_.notify_all();
        return;
      }
      item = std::move(items_.front());
      items_.pop_front();
      waiting_ -= item.samples.size();
      if (item.work) --works_;
      if (!item.work) lost = std::exchange(lost_, 0);
      // The step waits for its samples from what came before, which goes to it now.
      needed_ = 0;
    }
    if (item.work) {
      item.work();
      if (!item.done) continue;
      std::lock_guard<std::mutex> guard(mutex_);
      *item.done = true;
      finished_.notify_all();
      continue;
    }
    if (lost && dropped_) dropped_(lost);
    step_(std::move(item.samples));
    if (need_) {
      const std::size_t needed = need_();
      std::lock_guard<std::mutex> guard(mutex_);
      needed_ = needed;
    }
  }
}

}  // namespace audio
