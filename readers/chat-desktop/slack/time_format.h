// The display time of a Slack message, shared by the Slack desktop and browser readers.
#pragma once

#include <string>
#include <string_view>

namespace slack {

// Joins a message's raw date and time texts into its display time, e.g. "Jan 15, 3:45 PM IST".
// "Today", "Yesterday" and bare weekday names (any case) become the calendar date they stand
// for, counted back from today in the user's time zone; any other date is shown as written.
// The time is never changed, and " IST" is a fixed label (no zone conversion). A time without
// a date gets today's date; neither gives "Unknown time".
std::string formatTimestamp(std::string_view date, std::string_view time);

}  // namespace slack
