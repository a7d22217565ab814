// The three tests the pruned tree applies to what it reads: roles dropped with their subtree,
// interface chatter, and texts too short to keep. Each has a normal and a strict form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace probes::page_tree_dump {

// Depth and length limits of the two modes.
struct PruneRules {
  std::int64_t maxDepth = 100;
  std::int64_t strictMaxDepth = 50;
  std::size_t minTextLength = 3;
  std::size_t strictMinTextLength = 10;
};
inline constexpr PruneRules kPruneRules{};

// Roles dropped with their subtree in both modes, and in strict mode only.
extern const std::array<std::string_view, 8> kSkipRoles;
extern const std::array<std::string_view, 9> kStrictSkipRoles;
// Interface words and symbols, in both modes; further words in strict mode only. Lower case.
extern const std::array<std::string_view, 68> kUiNoisePatterns;
extern const std::array<std::string_view, 35> kStrictNoisePatterns;
// Time stamps and ages, strict mode only (ICU syntax, matched ignoring case).
extern const std::array<std::string_view, 3> kTimePatterns;

// Exact, case-sensitive role names.
bool shouldSkipRole(std::string_view role, bool strict);

// After trimming and lower-casing, the text is a pattern, or starts with a pattern and a space,
// or ends with a space and a pattern (under canonical equivalence); in strict mode also a text
// that starts like a time stamp or an age.
bool isNoise(std::string_view text, bool strict);

// At least the mode's least length, in user-perceived characters.
bool meetsLengthRequirement(std::string_view text, bool strict, const PruneRules& rules = kPruneRules);

}  // namespace probes::page_tree_dump
