// The display time of one Teams message: "<Mon> <day>, <time> IST" from the raw
// date and time texts the parsers found. The time text is shown as found; "
// IST" is a fixed label.
#pragma once

#include <string>
#include <string_view>

namespace teams::desktop {

// "Today" and "Yesterday" (any letter case) become the calendar date in the
// user's time zone, read at each call; a day and a full month name are
// shortened; any other date stays as written. Both texts empty give "Unknown
// time".
std::string formatTimestamp(std::string_view date, std::string_view time);

}  // namespace teams::desktop
