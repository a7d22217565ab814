// Window list seam: the window server's descriptions of the windows on the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/value.h"

namespace platform::window_list {

// Options of a request, as bits; several are combined with |.
using Options = std::uint32_t;
inline constexpr Options kOnScreenOnly = 1;             // only windows that are on screen now
inline constexpr Options kExcludeDesktopElements = 16;  // leave out the desktop's own windows

// The descriptions of the windows, front to back, as `options` ask (relative to no window); none
// when the window server cannot give the list.
std::optional<std::vector<WindowInfo>> copyWindowInfo(Options options);

}  // namespace platform::window_list
