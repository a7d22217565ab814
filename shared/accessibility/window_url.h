// The address of the page a browser window shows: the window's own "AXURL", else the text of
// its address bar, else "Unknown".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/accessibility/accessors.h"

namespace accessibility {

// Host names of the web service a program reads, tested in order against text-field values.
using HostHints = std::span<const std::string_view>;

// Elements at this depth or deeper are not examined by the address-bar search.
inline constexpr int kAddressSearchDepthLimit = 15;

std::string getWindowURL(AXUIElementRef window, HostHints hostHints);

// Depth-first address-bar search, parent before children; the first hit ends it.
std::optional<std::string> findURL(AXUIElementRef element, int depth, HostHints hostHints);

}  // namespace accessibility
