#include "audio/common/main_loop.h"

namespace audio {

void MainLoop::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    tasks_.push_back(std::move(task));
  }
  // The queue holds every task; the wake only says that there are some.
  wake_.notify();
}

bool MainLoop::serveWaiting() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (tasks_.empty()) return false;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    if (quitting_) return true;
  }
}

void MainLoop::run() {
  // What waits from before (posted after an earlier quit) first.
  while (!serveWaiting()) wake_.wait();
  quitting_ = false;
}

void MainLoop::quit() {
  post([this] { quitting_ = true; });
}

}  // namespace audio
