#include "platform/speech.h"

#include <deque>

#include "platform/desktop.h"

namespace platform::speech {

// What a request and its task share: the audio so far and the script still to come.
struct Shared {
  std::mutex mutex;
  bool partial = false;
  bool ended = false;  // cancelled or finished
  double seconds = 0;
  std::deque<std::shared_ptr<const av::PCMBuffer>> recent;
  std::vector<audio::ScriptEntry> script;
  std::size_t next = 0;
  ResultHandler handler;
  Queue queue;
  std::function<void(bool)> availability;
  Queue availabilityQueue;
};

Request::Request() : shared_(std::make_shared<Shared>()) {}

void Request::setShouldReportPartialResults(bool on) {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->partial = on;
}

void Request::append(std::shared_ptr<const av::PCMBuffer> buffer) {
  if (!buffer) return;
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> guard(shared_->mutex);
    Shared& s = *shared_;
    s.recent.push_back(buffer);
    if (s.recent.size() > 16) s.recent.pop_front();
    if (s.ended) return;
    s.seconds += buffer->frameLength() / buffer->format().sampleRate();
    while (s.handler && s.next < s.script.size() && s.script[s.next].after <= s.seconds) {
      const audio::ScriptEntry& e = s.script[s.next++];
      if (e.available && s.availability) {
        due.push_back([f = s.availability, q = s.availabilityQueue, a = *e.available] { q([f, a] { f(a); }); });
      }
      std::optional<Result> result;
      std::optional<Error> error;
      if (e.text && (e.isFinal || s.partial)) result = Result{*e.text, e.isFinal};
      if (e.error) error = Error{*e.error};
      if (result || error)
        due.push_back([h = s.handler, q = s.queue, result, error] { q([h, result, error] { h(result, error); }); });
      // A task gives nothing after its final result or an error.
      if ((result && result->isFinal) || error) s.ended = true;
      if (s.ended) break;
    }
  }
  for (auto& d : due) d();
}

void Request::endAudio() {
  journal::Line("endAudio").record();
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->ended = true;
}

std::vector<std::shared_ptr<const av::PCMBuffer>> Request::recentBuffers() const {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  return {shared_->recent.begin(), shared_->recent.end()};
}

void Task::cancel() {
  journal::Line("cancelRecognition").record();
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->ended = true;
}

void Task::finish() {
  journal::Line("finishRecognition").record();
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->ended = true;
}

std::shared_ptr<Recognizer> Recognizer::make(const std::optional<std::string>& locale) {
  const audio::Speech& speech = currentWorld().speech;
  journal::Line("createRecognizer").text("locale", locale ? *locale : std::string("current")).record();
  if (speech.locales.empty()) return nullptr;
  if (locale) {
    bool known = false;
    for (const std::string& l : speech.locales) known = known || l == *locale;
    if (!known) return nullptr;
  }
  auto r = std::make_shared<Recognizer>();
  r->locale_ = locale ? *locale : speech.locales.front();
  return r;
}

bool Recognizer::isAvailable() const { return currentWorld().speech.available; }

void Recognizer::setAvailabilityHandler(std::function<void(bool)> handler, Queue queue) {
  availability_ = std::move(handler);
  availabilityQueue_ = std::move(queue);
}

std::shared_ptr<Task> Recognizer::recognitionTask(const std::shared_ptr<Request>& request, ResultHandler handler,
                                                  Queue queue) {
  journal::Line("startRecognition").text("locale", locale_).record();
  auto task = std::make_shared<Task>();
  task->shared_ = request->shared_;
  std::lock_guard<std::mutex> guard(request->shared_->mutex);
  Shared& s = *request->shared_;
  s.script = currentWorld().speech.script;
  s.next = 0;
  s.handler = std::move(handler);
  s.queue = std::move(queue);
  s.availability = availability_;
  s.availabilityQueue = availabilityQueue_;
  return task;
}

}  // namespace platform::speech
