// Speech seam: the speech recogniser, audio-buffer recognition requests and recognition tasks.
// The stand-in recognises what the world's script says, releasing each entry once the request
// has been given that many seconds of audio. Its callbacks run on the queue the caller names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/av_audio.h"

namespace platform::speech {

struct Result {
  std::string formattedString;  // the best transcription so far
  bool isFinal = false;
};
struct Error {
  std::string localizedDescription;
};

// Where a callback runs: the caller's queue (its main queue, say). Called with each callback.
using Queue = std::function<void(std::function<void()>)>;
using ResultHandler = std::function<void(const std::optional<Result>&, const std::optional<Error>&)>;

struct Shared;

class Request {
 public:
  Request();
  void setShouldReportPartialResults(bool on);
  // Hands the recogniser a buffer; it keeps the buffer (so a buffer that wraps memory the caller
  // reuses would be read later with other samples in it).
  void append(std::shared_ptr<const av::PCMBuffer> buffer);
  void endAudio();
  // What the recogniser holds: the latest buffers it was given (the stand-in keeps 16).
  std::vector<std::shared_ptr<const av::PCMBuffer>> recentBuffers() const;

  std::shared_ptr<Shared> shared_;
};

class Task {
 public:
  void cancel();  // no result comes any more
  void finish();  // ends the audio; no result comes any more in the stand-in either

  std::shared_ptr<Shared> shared_;
};

class Recognizer {
 public:
  // A recogniser for `locale`, or for the user's own language when none; null when there is no
  // recogniser for it.
  static std::shared_ptr<Recognizer> make(const std::optional<std::string>& locale);
  bool isAvailable() const;
  // The delegate's availability notification, run on `queue`.
  void setAvailabilityHandler(std::function<void(bool available)> handler, Queue queue);
  std::shared_ptr<Task> recognitionTask(const std::shared_ptr<Request>& request, ResultHandler handler, Queue queue);

 private:
  std::string locale_;
  std::function<void(bool)> availability_;
  Queue availabilityQueue_;
};

}  // namespace platform::speech
