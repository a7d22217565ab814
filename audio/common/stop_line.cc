#include "audio/common/stop_line.h"

#include "shared/text/text.h"

namespace audio {

bool isStopLine(std::string_view line) { return text::lowercased(text::trimWhitespaceAndNewlines(line)) == "stop"; }

bool StopLineScanner::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!tooLong_ && line_.size() + piece.size() > kLongestStopLine) {
      tooLong_ = true;
      line_.clear();
    }
    if (!tooLong_) line_.append(piece);
    if (end == std::string_view::npos) return false;
    const bool stop = !tooLong_ && isStopLine(line_);
    line_.clear();
    tooLong_ = false;
    if (stop) return true;
    bytes.remove_prefix(end + 1);
  }
  return false;
}

bool StopLineScanner::end() const { return !tooLong_ && isStopLine(line_); }

}  // namespace audio
