#include "probes/page-tree-dump/filters.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace probes::page_tree_dump {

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

// The word patterns of each mode, for lookup by text. A text matches when it is a pattern, or
// when what comes before one of its spaces, or after it, is one; the longest pattern bounds the
// spaces worth looking at.
class PatternSet {
 public:
  template <std::size_t N>
  explicit PatternSet(const std::array<std::string_view, N>& patterns) : patterns_(patterns.begin(), patterns.end()) {
    for (std::string_view p : patterns) longest_ = std::max(longest_, p.size());
  }

  // `t` is trimmed, lower-cased and in canonical form; the patterns are in canonical form too, so
  // the byte tests find every candidate and the canonical tests only confirm that a match ends on
  // whole characters.
  bool matches(const std::string& t) const {
    if (patterns_.contains(t)) return true;
    for (std::size_t i = 0; i < t.size() && i <= longest_; ++i) {
      if (t[i] != ' ' || !patterns_.contains(std::string_view(t).substr(0, i))) continue;
      if (text::hasPrefixCanonical(t, t.substr(0, i + 1))) return true;
    }
    for (std::size_t i = t.size(); i-- > 0 && t.size() - i - 1 <= longest_;) {
      if (t[i] != ' ' || !patterns_.contains(std::string_view(t).substr(i + 1))) continue;
      if (text::hasSuffixCanonical(t, t.substr(i))) return true;
    }
    return false;
  }

 private:
  std::unordered_set<std::string_view> patterns_;
  std::size_t longest_ = 0;
};

const PatternSet& uiNoise() {
  static const PatternSet set(kUiNoisePatterns);
  return set;
}

const PatternSet& strictNoise() {
  static const PatternSet set(kStrictNoisePatterns);
  return set;
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Every time pattern starts with "^\\d": only a text that starts with a decimal digit can match.
bool startsWithDigit(std::string_view t) {
  if (t.empty()) return false;
  if (static_cast<unsigned char>(t.front()) < 0x80) return t.front() >= '0' && t.front() <= '9';
  return text::isDecimalDigit(text::firstCodePoint(t));
}

}  // namespace

bool shouldSkipRole(std::string_view role, bool strict) {
  return contains(kSkipRoles, role) || (strict && contains(kStrictSkipRoles, role));
}

bool isNoise(std::string_view text, bool strict) {
  std::string t = text::lowercased(text::trimWhitespaceAndNewlines(text));
  if (!text::isAscii(t)) t = text::canonicalKey(t);  // ASCII is its own canonical form
  if (uiNoise().matches(t)) return true;
  if (!strict) return false;
  if (strictNoise().matches(t)) return true;
  if (!startsWithDigit(t)) return false;
  for (std::string_view pattern : kTimePatterns) {
    const text::Regex* regex = text::Regex::get(pattern, text::kRegexCaseInsensitive);
    if (regex && regex->matchesAnywhere(t)) return true;
  }
  return false;
}

bool meetsLengthRequirement(std::string_view text, bool strict, const PruneRules& rules) {
  return text::characterCount(text) >= (strict ? rules.strictMinTextLength : rules.minTextLength);
}

}  // namespace probes::page_tree_dump
