#include "audio/common/number_text.h"

#include <charconv>

namespace audio {

std::string rateText(double rate) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, rate).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

}  // namespace audio
