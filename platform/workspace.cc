#include "platform/workspace.h"

#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace platform::workspace {

namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isWebAddress(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = lowerAscii(address.substr(0, colon));
  return scheme == "http" || scheme == "https";
}

// A path as a file address: bytes outside the unreserved and path characters percent-encoded,
// and the closing slash of a folder (a bundle is one).
std::string fileAddress(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  if (out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
  journal::Line("runningApplications").record();
  std::vector<RunningApplication> apps;
  for (const Application& a : freshWorld().applications) apps.push_back(a.info);
  return apps;
}

std::optional<Url> urlForApplicationToOpenURL(const Url& url) {
  journal::Line("urlForApplicationToOpenURL").text("url", url.absoluteString).record();
  const World& world = freshWorld();
  if (!world.defaultBrowser || !isWebAddress(url.absoluteString)) return std::nullopt;
  return Url{fileAddress(*world.defaultBrowser)};
}

}  // namespace platform::workspace
