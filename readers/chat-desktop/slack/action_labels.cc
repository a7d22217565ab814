#include "readers/chat-desktop/slack/action_labels.h"

#include <string>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace slack {

bool containsLabelWord(std::string_view title, std::string_view label, LabelCase letterCase) {
  if (label.empty()) return false;
  // An ASCII title without the ASCII label in any letter case holds no match; the search costs
  // far more than that scan.
  if (text::isAscii(label) && !text::mayContainIgnoringCase(title, label)) return false;
  // \Q...\E takes the label literally; only a label holding "\E" itself needs care.
  std::string pattern = "\\b\\Q";
  for (std::size_t at = 0; at < label.size(); ++at) {
    if (label.compare(at, 2, "\\E") == 0) {
      pattern += "\\E\\\\E\\Q";
      ++at;
    } else {
      pattern += label[at];
    }
  }
  pattern += "\\E\\b";
  const text::Regex* regex =
      text::Regex::get(pattern, letterCase == LabelCase::ignored ? text::kRegexCaseInsensitive : text::kRegexNone);
  return regex != nullptr && regex->matchesAnywhere(title);
}

bool containsAnyLabelWord(std::string_view title, std::span<const std::string_view> labels, LabelCase letterCase) {
  for (std::string_view label : labels)
    if (containsLabelWord(title, label, letterCase)) return true;
  return false;
}

}  // namespace slack
