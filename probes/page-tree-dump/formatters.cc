// The three renderings of the pruned tree, operations of PrunedTreeDumper.
#include "probes/page-tree-dump/pruned_tree.h"
#include "shared/text/text.h"

namespace probes::page_tree_dump {

namespace {

bool isFlat(const PrunedNode& node) { return node.role == kFlatRole; }

bool isContentRole(std::string_view role) {
  return role == "AXStaticText" || role == "AXHeading" || role == "AXLink" || role == "AXListItem" || role == "AXCell";
}

// The flattened form of a text by its role; empty for no line.
std::string flattenedLine(const PrunedNode& node, bool strict) {
  const std::string& text = *node.text;
  const std::string_view role = node.role;
  if (role == "AXHeading") return "# " + text;
  if (role == "AXLink") return "[" + text + "](" + (node.url ? *node.url : std::string("link")) + ")";
  if (role == "AXButton") return strict ? std::string() : "[Button: " + text + "]";
  if (role == "AXImage") return strict ? std::string() : "[Image: " + text + "]";
  if (role == "AXTextField" || role == "AXTextArea") return "[Input: " + text + "]";
  if (role == "AXListItem") return "\u2022 " + text;
  return text;
}

}  // namespace

bool PrunedTreeDumper::seenBefore(const std::string& text) {
  return !seenTexts_.insert(text::canonicalKey(text)).second;
}

void PrunedTreeDumper::formatPrunedTree(const PrunedNode& node, std::int64_t depth) {
  if (isFlat(node)) {
    for (const PrunedNode& child : node.children) formatPrunedTree(child, depth);
    return;
  }
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  line += "[" + node.role + "]";
  if (node.roleDescription && *node.roleDescription != node.role) line += " (" + *node.roleDescription + ")";
  if (node.hasContent()) {
    if (seenBefore(*node.text)) {
      // Strict mode drops the repeated line but keeps what hangs below it, where it would have been.
      if (strictMode_) {
        for (const PrunedNode& child : node.children) formatPrunedTree(child, depth + 1);
        return;
      }
      line += " [DUP]";
    }
    line += ": \"" + escapeString(*node.text) + "\"";
  }
  if (node.url) line += " \u2192 " + *node.url;
  output_.push_back(std::move(line));
  for (const PrunedNode& child : node.children) formatPrunedTree(child, depth + 1);
}

void PrunedTreeDumper::formatFlattened(const PrunedNode& node) {
  if (isFlat(node)) {
    for (const PrunedNode& child : node.children) formatFlattened(child);
    return;
  }
  if (node.hasContent() && !seenBefore(*node.text)) {
    std::string line = flattenedLine(node, strictMode_);
    if (!line.empty()) output_.push_back(std::move(line));
  }
  for (const PrunedNode& child : node.children) formatFlattened(child);
}

void PrunedTreeDumper::formatContentOnly(const PrunedNode& node) {
  if (isFlat(node)) {
    for (const PrunedNode& child : node.children) formatContentOnly(child);
    return;
  }
  if (isContentRole(node.role) && node.hasContent() && !seenBefore(*node.text)) output_.push_back(*node.text);
  for (const PrunedNode& child : node.children) formatContentOnly(child);
}

std::string PrunedTreeDumper::escapeString(std::string_view text) const {
  const std::size_t limit = strictMode_ ? 100 : 200;
  std::string out =
      text::characterCount(text) > limit ? text::prefixCharacters(text, limit) + "..." : std::string(text);
  out = text::replaceAll(out, "\n", " ");
  out = text::replaceAll(out, "\r", "");
  out = text::replaceAll(out, "\t", " ");
  return text::replaceAll(out, "  ", " ");
}

}  // namespace probes::page_tree_dump
