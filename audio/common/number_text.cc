#include "audio/common/number_text.h"

#include <charconv>

namespace audio {

std::string rateText(double rate) {
  // Fixed notation: the shortest digits that read back as the same double, never an exponent.
  // The longest, the smallest subnormal number's, takes 326 characters.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".n") == std::string::npos) text += ".0";
  return text;
}

}  // namespace audio
