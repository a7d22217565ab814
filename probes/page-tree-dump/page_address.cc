#include "probes/page-tree-dump/page_address.h"

#include "shared/accessibility/walk.h"
#include "shared/text/text.h"

namespace probes::page_tree_dump {

namespace {

using accessibility::AXUIElementRef;
using accessibility::Next;

bool startsWithScheme(const std::string& s) { return s.starts_with("http://") || s.starts_with("https://"); }

bool isAddressBar(const std::string& description, const std::string& identifier) {
  for (const char* word : {"address", "url", "search or enter", "smart search"})
    if (text::contains(description, word)) return true;
  for (const char* word : {"address", "url", "location"})
    if (text::contains(identifier, word)) return true;
  return false;
}

bool looksLikeAddress(const std::string& value) {
  if (startsWithScheme(value) || value.starts_with("www.")) return true;
  for (const char* ending : {".com", ".org", ".net", ".io"})
    if (text::contains(value, ending)) return true;
  return false;
}

}  // namespace

std::optional<std::string> findPageURL(AXUIElementRef window, const AddressSearchRules& rules) {
  std::optional<std::string> found;
  accessibility::walk(window, rules.maxDepth, [&](AXUIElementRef element, int) {
    // All three are read before any test.
    const std::string role = accessibility::getRole(element).value_or("");
    const auto description = accessibility::getDescription(element);
    const auto identifier = accessibility::getIdentifier(element);

    if (role == "AXWebArea") {
      if ((found = accessibility::getURL(element))) return Next::stop;
    } else if (role == "AXTextField" || role == "AXComboBox") {
      const std::string value = accessibility::getValue(element).value_or("");
      const bool addressBar =
          isAddressBar(text::lowercased(description.value_or("")), text::lowercased(identifier.value_or("")));
      if ((addressBar || looksLikeAddress(value)) && !value.empty()) {
        found = startsWithScheme(value) ? value : "https://" + value;
        return Next::stop;
      }
    } else if (role == "AXStaticText") {
      auto shown = accessibility::getValue(element);
      if (!shown) shown = accessibility::getTitle(element);
      if (shown && startsWithScheme(*shown)) {
        found = *shown;
        return Next::stop;
      }
    }
    return Next::descend;
  });
  return found;
}

}  // namespace probes::page_tree_dump
