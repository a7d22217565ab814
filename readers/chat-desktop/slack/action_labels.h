// Telling a person's name from an action button's title in Slack message elements, shared by
// the Slack desktop and browser readers.
#pragma once

#include <span>
#include <string_view>

namespace slack {

// How letters of a label compare with the title: the desktop application's labels match in any
// letter case, the web page's only as written.
enum class LabelCase { ignored, exact };

// Whether `label` occurs in `title` as whole words: with no letter, digit, mark or connector
// (such as "_") right before or after it. "Edit message" and "Reply in thread" hold "Edit" and
// "Reply"; "Edith" does not hold "Edit", nor "Pinto" "Pin".
bool containsLabelWord(std::string_view title, std::string_view label, LabelCase letterCase = LabelCase::ignored);

// Whether any of the labels occurs in `title` as whole words.
bool containsAnyLabelWord(std::string_view title, std::span<const std::string_view> labels,
                          LabelCase letterCase = LabelCase::ignored);

}  // namespace slack
