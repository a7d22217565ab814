#include "probes/page-tree-dump/page_address.h"

#include "shared/accessibility/visited.h"
#include "shared/text/text.h"

namespace probes::page_tree {

namespace {

using accessibility::AXUIElementRef;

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

class Search {
 public:
  explicit Search(const AddressSearchRules& rules) : rules_(rules) {}

  void visit(AXUIElementRef element, std::int64_t depth) {
    if (depth >= rules_.maxDepth || found_) return;
    if (!visited_.firstVisit(element)) return;

    // All three are read before any test.
    const std::string role = accessibility::getRole(element).value_or("");
    const auto description = accessibility::getDescription(element);
    const auto identifier = accessibility::getIdentifier(element);

    if (role == "AXWebArea") {
      if ((found_ = accessibility::getURL(element))) return;
    } else if (role == "AXTextField" || role == "AXComboBox") {
      const std::string value = accessibility::getValue(element).value_or("");
      const bool addressBar =
          isAddressBar(text::lowercased(description.value_or("")), text::lowercased(identifier.value_or("")));
      if ((addressBar || looksLikeAddress(value)) && !value.empty()) {
        found_ = startsWithScheme(value) ? value : "https://" + value;
        return;
      }
    } else if (role == "AXStaticText") {
      auto shown = accessibility::getValue(element);
      if (!shown) shown = accessibility::getTitle(element);
      if (shown && startsWithScheme(*shown)) {
        found_ = *shown;
        return;
      }
    }

    const auto children = accessibility::getChildren(element);
    if (!children) return;
    for (AXUIElementRef child : *children) {
      if (found_) return;
      visit(child, depth + 1);
    }
  }

  std::optional<std::string> result() && { return std::move(found_); }

 private:
  const AddressSearchRules& rules_;
  accessibility::Visited visited_;
  std::optional<std::string> found_;
};

}  // namespace

std::optional<std::string> findPageURL(AXUIElementRef window, const AddressSearchRules& rules) {
  Search search(rules);
  search.visit(window, 0);
  return std::move(search).result();
}

}  // namespace probes::page_tree
