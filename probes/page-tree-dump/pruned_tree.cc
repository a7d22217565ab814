#include "probes/page-tree-dump/pruned_tree.h"

#include <algorithm>
#include <array>

#include "shared/text/text.h"

namespace probes::page_tree_dump {

namespace {

constexpr std::array<std::string_view, 20> kContainerOnlyRoles = {
    "AXGroup",   "AXLayoutArea",     "AXLayoutItem", "AXScrollArea",    "AXSplitGroup", "AXSplitter", "AXUnknown",
    "AXSection", "AXGenericElement", "AXDiv",        "AXArticle",       "AXLandmark",   "AXMain",     "AXContentList",
    "AXForm",    "AXBanner",         "AXNavigation", "AXComplementary", "AXFooter",     "AXHeader",
};

std::optional<std::string> trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return text::trimWhitespaceAndNewlines(*text);
}

bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

bool isContainerOnlyRole(std::string_view role) {
  return std::find(kContainerOnlyRoles.begin(), kContainerOnlyRoles.end(), role) != kContainerOnlyRoles.end();
}

bool PrunedNode::isMeaningful() const {
  return hasContent() ||
         std::any_of(children.begin(), children.end(), [](const PrunedNode& c) { return c.isMeaningful(); });
}

std::optional<PrunedNode> PrunedTreeDumper::buildPrunedTree(AXUIElementRef element, std::int64_t depth) const {
  accessibility::Visited visited;
  return build(element, depth, visited);
}

std::optional<PrunedNode> PrunedTreeDumper::build(AXUIElementRef element, std::int64_t depth,
                                                  accessibility::Visited& visited) const {
  if (depth >= (strictMode_ ? rules_.strictMaxDepth : rules_.maxDepth)) return std::nullopt;
  if (!visited.firstVisit(element)) return std::nullopt;

  PrunedNode node;
  node.role = accessibility::getRole(element).value_or("AXUnknown");
  node.roleDescription = accessibility::getRoleDescription(element);
  if (shouldSkipRole(node.role)) return std::nullopt;

  const auto title = trimmed(accessibility::getTitle(element));
  const auto value = trimmed(accessibility::getValue(element));
  const auto description = trimmed(accessibility::getDescription(element));
  node.url = accessibility::getURL(element);
  node.depth = depth;

  // One candidate is chosen; a filter that drops it does not bring the next one in.
  if (present(value))
    node.text = value;
  else if (present(title))
    node.text = title;
  else if (present(description) && node.role == "AXImage")
    node.text = description;
  if (node.text && (isNoise(*node.text) || !meetsLengthRequirement(*node.text))) node.text.reset();

  if (auto children = accessibility::getChildren(element)) {
    for (AXUIElementRef child : *children) {
      auto kept = build(child, depth + 1, visited);
      // Every node built here keeps only meaningful children, so one with a child is meaningful.
      if (kept && (kept->hasContent() || !kept->children.empty())) node.children.push_back(std::move(*kept));
    }
  }

  if (!node.text && isContainerOnlyRole(node.role)) {
    if (strictMode_ && !node.children.empty())
      return PrunedNode{std::string(kFlatRole), std::nullopt, std::nullopt,
                        std::nullopt,           depth,        std::move(node.children)};
    if (node.children.empty()) return std::nullopt;
    if (node.children.size() == 1) return std::move(node.children.front());
  }
  return node;
}

}  // namespace probes::page_tree_dump
