// The display time of a Discord message line: "Jan 15, 3:45 PM IST" and its variants.
#pragma once

#include <string>
#include <string_view>

namespace discord::desktop {

// Joins a message's date and time texts into its display time. Relative dates (today,
// yesterday, weekday names) and day-first slash dates become a short month and day; other
// dates keep their wording; the time is shown as found, followed by " IST". Reads the current
// date on every call. Never empty.
std::string formatTimestamp(std::string_view date, std::string_view time);

}  // namespace discord::desktop
