// Diagnostics on standard error: each line is written whole (its text and line feed in one write,
// with no buffering of our own), so that lines from several threads never mix.
//
// At first a line is written at once, on the caller's thread. A streaming program switches to
// writing them in the background once it streams: then a line is queued and a thread of its own
// writes the lines in order, so that a standard error nobody reads holds up no capture, start-up
// or stop.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace audio {

void writeErrorLine(std::string_view text);
// The same for a text that carries its own line ends.
void writeError(std::string_view text);

// Makes the thread that writes diagnostics in the background, before a program changes anything
// (std::system_error when it cannot be made); they are still written at once.
void prepareErrorsInBackground();
// From now on diagnostics are written in the background (the thread made first when it is not
// yet). Once is enough; later calls do nothing.
void writeErrorsInBackground();
// Waits until every diagnostic queued so far is written, at most until `deadline`; true when they
// all were (at once when they are not written in the background).
bool flushErrors(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// Writes texts to a descriptor on a thread of its own, in the order they were handed over, each
// whole, so that whoever hands one over never waits for the reader. At most `bound` bytes wait: a
// text beyond that is dropped, since nobody is taking them.
class BackgroundWriter {
 public:
  BackgroundWriter(int fd, std::size_t bound);
  // What waits is dropped; a write under way is left to finish on its own.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void write(std::string text);
  // Waits until every text handed over is written, at most until `deadline`; true when they were.
  bool flush(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with the thread, which may outlive the writer
};

}  // namespace audio
