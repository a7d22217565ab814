// What the tests of a table of guarded patterns (text::GuardedPattern) check: the guard never
// turns away a text that the pattern matches. Each pattern comes with texts that it matches;
// they are tried as given, in other letter cases, with the letters outside ASCII that fold to
// "s" and "k", and inside other text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/text/regex.h"
#include "shared/text/text.h"

namespace text::testing {

inline void expectGuardHolds(const GuardedPattern& guarded, const std::vector<std::string>& matching) {
  const Regex* regex = guarded.regex();
  ASSERT_NE(regex, nullptr) << guarded.pattern;
  ASSERT_FALSE(matching.empty()) << guarded.pattern;
  for (const std::string& sample : matching) {
    EXPECT_TRUE(regex->matchesAnywhere(sample)) << guarded.pattern << " does not match " << sample;
    const std::string variants[] = {
        sample,
        lowercased(sample),
        uppercased(sample),
        "x " + sample + " x",
        replaceAll(replaceAll(sample, "s", "\u017F"), "S", "\u017F"),
        replaceAll(replaceAll(sample, "k", "\u212A"), "K", "\u212A"),
    };
    for (const std::string& variant : variants) {
      if (regex->matchesAnywhere(variant)) {
        EXPECT_TRUE(guarded.mayMatch(variant)) << guarded.pattern << " turns away " << variant;
      }
    }
  }
}

}  // namespace text::testing
