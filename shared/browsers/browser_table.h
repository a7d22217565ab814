// The ten supported browsers, shared by every browser reader: key to bundle identifier and to
// display name. Keys are looked up after lower-casing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace browsers {

// Key to bundle identifier, and key to display name; std::map keeps the keys sorted.
const std::map<std::string, std::string, std::less<>>& supportedBrowsers();
const std::map<std::string, std::string, std::less<>>& browserDisplayNames();

// "arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, safari".
std::string sortedBrowserKeys();

struct Browser {
  std::string bundleIdentifier;
  std::string displayName;
};

// The browser of a key as typed (any letter case); none when either table lacks it.
std::optional<Browser> lookupBrowser(std::string_view key);

}  // namespace browsers
