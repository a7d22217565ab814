// The stop line of the streamers that read standard input: "stop" once white space and line
// breaks are trimmed from both ends and it is lower-cased.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace audio {

bool isStopLine(std::string_view line);

// The longest line that is still looked at: "stop" with blanks around it. A longer line cannot be
// meant as one and is skipped as it streams by, without being kept.
inline constexpr std::size_t kLongestStopLine = 4096;

// Finds the stop line in input that arrives in pieces, looking at each byte once and keeping at
// most kLongestStopLine bytes of the line under way.
class StopLineScanner {
 public:
  // True when a stop line ended within `bytes`; what follows it is not looked at.
  bool feed(std::string_view bytes);
  // At the end of input: true when the last line, left without its line feed, is a stop line.
  bool end() const;
  // The bytes kept of the line under way.
  std::size_t kept() const { return line_.size(); }

 private:
  std::string line_;
  bool tooLong_ = false;  // the line under way is being skipped
};

}  // namespace audio
