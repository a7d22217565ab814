// The address of the page a browser window shows: the first element, in pre-order, that yields
// one (the web area's address, an address-bar field's value or any text field whose value looks
// like an address, a static text that is itself an address).
#pragma once

#include <optional>
#include <string>

#include "shared/accessibility/accessors.h"

namespace probes::page_tree_dump {

struct AddressSearchRules {
  int maxDepth = 50;  // elements down to depth 49 are examined
};
inline constexpr AddressSearchRules kAddressSearchRules{};

// The page address found below `window` (depth 0), or none. Nothing after the element that
// yields the address is read.
std::optional<std::string> findPageURL(accessibility::AXUIElementRef window,
                                       const AddressSearchRules& rules = kAddressSearchRules);

}  // namespace probes::page_tree_dump
