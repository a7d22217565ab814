// Telling a person's name from an action button's title in Slack message elements, shared by
// the Slack desktop and browser readers.
#pragma once

#include <span>
#include <string_view>

namespace slack {

// Whether `label` occurs in `title` as whole words: ignoring case, and with no letter, digit,
// mark or connector (such as "_") right before or after it. "Edit message" and "Reply in
// thread" hold "Edit" and "Reply"; "Edith" does not hold "Edit", nor "Pinto" "Pin".
bool containsLabelWord(std::string_view title, std::string_view label);

// Whether any of the labels occurs in `title` as whole words.
bool containsAnyLabelWord(std::string_view title, std::span<const std::string_view> labels);

}  // namespace slack
