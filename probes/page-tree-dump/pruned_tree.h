// The pruned page tree: the elements of a browser window that carry text, with as much structure
// as holds them, and its three renderings as text lines (an outline, a flattened list, the bare
// texts of content roles).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "probes/page-tree-dump/filters.h"
#include "shared/accessibility/accessors.h"
#include "shared/accessibility/visited.h"

namespace probes::page_tree_dump {

using accessibility::AXUIElementRef;

// The pseudo-role of a flat group: strict mode's stand-in for a text-less layout container,
// transparent in every rendering.
inline constexpr std::string_view kFlatRole = "_FLAT_";

// Layout containers: without text they are collapsed (normal mode) or made flat (strict mode).
bool isContainerOnlyRole(std::string_view role);

struct PrunedNode {
  std::string role{};                            // "AXUnknown" when unreadable, kFlatRole for a flat group
  std::optional<std::string> roleDescription{};  // as read, untrimmed
  std::optional<std::string> text{};             // never empty, trimmed
  std::optional<std::string> url{};
  std::int64_t depth = 0;  // where the element was visited; the first is 0
  std::vector<PrunedNode> children{};

  bool hasContent() const { return text && !text->empty(); }
  bool isMeaningful() const;
};

class PrunedTreeDumper {
 public:
  explicit PrunedTreeDumper(bool strict = false, const PruneRules& rules = kPruneRules)
      : strictMode_(strict), rules_(rules) {}

  bool strictMode() const { return strictMode_; }
  // The rendered lines, in the order the formatter appended them.
  const std::vector<std::string>& output() const { return output_; }

  // The filters in this dumper's mode.
  bool isNoise(std::string_view text) const { return page_tree_dump::isNoise(text, strictMode_); }
  bool shouldSkipRole(std::string_view role) const { return page_tree_dump::shouldSkipRole(role, strictMode_); }
  bool meetsLengthRequirement(std::string_view text) const {
    return page_tree_dump::meetsLengthRequirement(text, strictMode_, rules_);
  }

  // The pruned tree of `element`, visited at `depth`; none when the element is beyond the depth
  // limit, has a skipped role, or is a text-less container that keeps nothing. The element
  // itself is kept even when it has no text and no kept children.
  std::optional<PrunedNode> buildPrunedTree(AXUIElementRef element, std::int64_t depth = 0) const;

  // The renderings: each appends lines to output() and writes each text once per dumper, at its
  // first place in the walk.
  void formatPrunedTree(const PrunedNode& node, std::int64_t depth = 0);
  void formatFlattened(const PrunedNode& node);
  void formatContentOnly(const PrunedNode& node);

  // The outline's text: cut to 100 characters in strict mode (200 otherwise) plus "...", line
  // breaks and tabs folded to spaces, doubled spaces halved once.
  std::string escapeString(std::string_view text) const;

 private:
  std::optional<PrunedNode> build(AXUIElementRef element, std::int64_t depth, accessibility::Visited& visited) const;
  // Whether the text was written before; records it when not.
  bool seenBefore(const std::string& text);

  std::vector<std::string> output_;
  std::unordered_set<std::string> seenTexts_;  // canonical keys
  bool strictMode_;
  PruneRules rules_;
};

}  // namespace probes::page_tree_dump
