// The date rule both Teams time formatters share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace teams {

// "12 March" and "5 January 2025" -> "Mar 12", "Jan 5": a text holding a full English month
// name whose first blank-separated piece is an integer (written as parsed, "-5 March" gives
// "Mar -5"). None for a text of one piece or without both.
std::optional<std::string> shortDayMonthDate(std::string_view date);

}  // namespace teams
