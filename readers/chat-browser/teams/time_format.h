// The display time of one Teams message read in a browser: "<Mon> <day>, <h:mm AM|PM> IST" from
// the raw date and time texts of the walk. " IST" is a fixed label; no time-zone conversion.
#pragma once

#include <string>
#include <string_view>

namespace teams::browser {

// "Today", "Yesterday" and weekday names (any letter case) become the calendar date they stand
// for in the user's time zone, read at each call (a weekday is one to seven days back); a day
// number and a full month name are shortened; any other date stays as written. A 24-hour time
// goes to the 12-hour clock. A time without a date gets today; both empty give "Unknown time".
std::string formatTimestamp(std::string_view date, std::string_view time);

}  // namespace teams::browser
