#include "shared/accessibility/window_url.h"

#include "shared/accessibility/visited.h"
#include "shared/text/text.h"

namespace accessibility {

namespace {

constexpr std::string_view kAddressWords[] = {"address", "url", "location"};

bool mentionsAddress(const std::string& lowered) {
  for (std::string_view word : kAddressWords)
    if (text::contains(lowered, word)) return true;
  return false;
}

std::optional<std::string> searchAddress(AXUIElementRef element, int depth, HostHints hostHints, Visited& visited) {
  if (depth >= kAddressSearchDepthLimit || !visited.firstVisit(element)) return std::nullopt;

  auto role = getRole(element);
  std::string roleDescription = text::lowercased(getRoleDescription(element).value_or(""));
  std::string title = text::lowercased(getTitle(element).value_or(""));

  if (role == "AXTextField") {
    bool addressBar = mentionsAddress(roleDescription) || mentionsAddress(title);
    if (addressBar) {
      if (auto value = getValue(element); value && text::contains(*value, ".")) return value;
    }
    // Any text field holding an address counts, address bar or not.
    if (auto value = getValue(element)) {
      if (text::startsWith(*value, "http://") || text::startsWith(*value, "https://")) return value;
      for (std::string_view host : hostHints)
        if (text::contains(*value, host)) return value;
    }
  } else if (role == "AXComboBox") {
    if (mentionsAddress(roleDescription)) {
      if (auto value = getValue(element); value && text::contains(*value, ".")) return value;
    }
  }

  if (auto children = getChildren(element)) {
    for (AXUIElementRef child : *children)
      if (auto url = searchAddress(child, depth + 1, hostHints, visited)) return url;
  }
  return std::nullopt;
}

}  // namespace

std::string getWindowURL(AXUIElementRef window, HostHints hostHints) {
  if (auto url = getURL(window)) return *url;
  if (auto url = findURL(window, 0, hostHints)) return *url;
  return "Unknown";
}

std::optional<std::string> findURL(AXUIElementRef element, int depth, HostHints hostHints) {
  Visited visited;
  return searchAddress(element, depth, hostHints, visited);
}

}  // namespace accessibility
