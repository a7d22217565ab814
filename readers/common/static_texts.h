// The texts a reader takes from a subtree as it shows them: the values of its static texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/accessibility/accessors.h"

namespace readers {

// The values of the static texts of the subtree, parent before children, each trimmed of white
// space and line breaks; empty ones and those `leftOut` holds for are left out, repeated ones
// stay. An element at `depthLimit` or deeper (the start is `depth`) is never read.
std::vector<std::string> collectStaticTexts(accessibility::AXUIElementRef element, int depthLimit,
                                            bool (*leftOut)(std::string_view) = nullptr, int depth = 0);

}  // namespace readers
