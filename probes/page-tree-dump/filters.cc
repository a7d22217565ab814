#include "probes/page-tree-dump/filters.h"

#include <algorithm>
#include <string>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace probes::page_tree {

const std::array<std::string_view, 8> kSkipRoles = {
    "AXScrollBar", "AXToolbar", "AXMenuBar", "AXMenu", "AXValueIndicator", "AXGrowArea", "AXRuler", "AXRulerMarker",
};

const std::array<std::string_view, 9> kStrictSkipRoles = {
    "AXImage",
    "AXButton",
    "AXCheckBox",
    "AXRadioButton",
    "AXSlider",
    "AXProgressIndicator",
    "AXDisclosureTriangle",
    "AXPopUpButton",
    "AXComboBox",
};

const std::array<std::string_view, 68> kUiNoisePatterns = {
    "close",      "menu",     "search",   "settings", "more",    "less",    "expand",  "collapse", "toggle",
    "show",       "hide",     "previous", "next",     "back",    "forward", "go",      "loading",  "please wait",
    "...",        "\u00D7",   "\u2715",   "\u2716",   "\u2699",  "\u2630",  "\u22EE",  "\u22EF",   "\u2022",
    "\u2192",     "\u2190",   "\u2191",   "\u2193",   "share",   "copy",    "paste",   "cut",      "undo",
    "redo",       "zoom",     "print",    "download", "upload",  "save",    "reply",   "retweet",  "like",
    "comment",    "bookmark", "play",     "pause",    "stop",    "mute",    "unmute",  "minimize", "maximize",
    "fullscreen", "tab",      "window",   "panel",    "sign in", "log in",  "log out", "sign out", "ok",
    "cancel",     "yes",      "no",       "apply",    "done",
};

const std::array<std::string_view, 35> kStrictNoisePatterns = {
    "click",   "tap",          "press",  "select",   "choose",    "view",     "open",      "new",       "create",
    "add",     "edit",         "delete", "submit",   "send",      "post",     "update",    "home",      "profile",
    "account", "notification", "follow", "unfollow", "subscribe", "see more", "read more", "show more", "load more",
    "ago",     "min",          "sec",    "hr",       "day",       "week",     "month",     "year",
};

const std::array<std::string_view, 3> kTimePatterns = {
    R"(^\d{1,2}:\d{2})",
    R"(^\d+[hms]\s)",
    R"(^\d+\s*(hour|min|sec|day|week|month))",
};

namespace {

// `t` is trimmed, lower-cased and in canonical form; the patterns are in canonical form too, so
// the byte tests find every candidate and the canonical tests only confirm that a match ends on
// whole characters.
bool matchesPattern(const std::string& t, std::string_view p) {
  if (t == p) return true;
  if (t.size() <= p.size()) return false;
  if (t.starts_with(p) && t[p.size()] == ' ' && text::hasPrefixCanonical(t, std::string(p) + ' ')) return true;
  return t.ends_with(p) && t[t.size() - p.size() - 1] == ' ' && text::hasSuffixCanonical(t, ' ' + std::string(p));
}

template <std::size_t N>
bool matchesAny(const std::string& t, const std::array<std::string_view, N>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [&](std::string_view p) { return matchesPattern(t, p); });
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

bool shouldSkipRole(std::string_view role, bool strict) {
  return contains(kSkipRoles, role) || (strict && contains(kStrictSkipRoles, role));
}

bool isNoise(std::string_view text, bool strict) {
  const std::string t = text::canonicalKey(text::lowercased(text::trimWhitespaceAndNewlines(text)));
  if (matchesAny(t, kUiNoisePatterns)) return true;
  if (!strict) return false;
  if (matchesAny(t, kStrictNoisePatterns)) return true;
  for (std::string_view pattern : kTimePatterns) {
    const text::Regex* regex = text::Regex::get(pattern, text::kRegexCaseInsensitive);
    if (regex && regex->matchesAnywhere(t)) return true;
  }
  return false;
}

bool meetsLengthRequirement(std::string_view text, bool strict, const PruneRules& rules) {
  return text::characterCount(text) >= (strict ? rules.strictMinTextLength : rules.minTextLength);
}

}  // namespace probes::page_tree
