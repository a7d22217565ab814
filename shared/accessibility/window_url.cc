#include "shared/accessibility/window_url.h"

#include "shared/accessibility/walk.h"
#include "shared/text/text.h"

namespace accessibility {

namespace {

constexpr std::string_view kAddressWords[] = {"address", "url", "location"};

bool mentionsAddress(const std::string& lowered) {
  for (std::string_view word : kAddressWords)
    if (text::contains(lowered, word)) return true;
  return false;
}

// The address this element shows, if it is an address bar or a text field holding an address.
std::optional<std::string> addressIn(AXUIElementRef element, HostHints hostHints) {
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
  return std::nullopt;
}

}  // namespace

std::string getWindowURL(AXUIElementRef window, HostHints hostHints) {
  if (auto url = getURL(window)) return *url;
  if (auto url = findURL(window, 0, hostHints)) return *url;
  return "Unknown";
}

std::optional<std::string> findURL(AXUIElementRef element, int depth, HostHints hostHints) {
  return findFirstValue(
      element, kAddressSearchDepthLimit, [&](AXUIElementRef candidate) { return addressIn(candidate, hostHints); },
      depth);
}

}  // namespace accessibility
