// default-browser-probe: the name of the user's default web browser, as the file name of the
// application bundle that would open a web address ("Safari" for Safari.app), on one plain line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace probes::default_browser_probe {

// The web address whose application is asked for; any https address serves.
inline constexpr std::string_view urlString = "https://www.example.com";

// The address as a URL, or none when it is not a valid absolute address: a scheme, a colon and
// only the characters an address may hold, every "%" starting an escape of two hex digits.
std::optional<platform::Url> makeURL(std::string_view address);

// The last path component of a file address, without its last extension, percent escapes
// decoded: "file:///Applications/Google%20Chrome.app/" gives "Google Chrome".
std::string bundleName(const platform::Url& application);

// What the program prints and its status, for a probe address.
struct Outcome {
  std::string line;
  int status = 0;
};
Outcome outcomeFor(std::string_view address);

// The program: arguments are ignored.
int run(const std::vector<std::string>& args);

}  // namespace probes::default_browser_probe
