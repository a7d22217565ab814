#include "shared/browsers/browser_table.h"

#include <gtest/gtest.h>

namespace browsers {
namespace {

TEST(BrowserTableTest, LookupIgnoresCaseButNotBlanks) {
  struct Case {
    const char* key;
    const char* bundle;  // nullptr: unknown
    const char* name;
  };
  const Case cases[] = {
      {"chrome", "com.google.Chrome", "Google Chrome"},
      {"CHROME", "com.google.Chrome", "Google Chrome"},
      {"Arc", "company.thebrowser.Browser", "Arc"},
      {"dia", "company.thebrowser.dia", "Dia"},
      {"atlas", "com.openai.atlas", "ChatGPT Atlas"},
      {"edge", "com.microsoft.edgemac", "Microsoft Edge"},
      {" chrome", nullptr, nullptr},
      {"chrome ", nullptr, nullptr},
      {"Netscape", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto b = lookupBrowser(c.key);
    if (!c.bundle) {
      EXPECT_FALSE(b) << c.key;
      continue;
    }
    ASSERT_TRUE(b) << c.key;
    EXPECT_EQ(b->bundleIdentifier, c.bundle);
    EXPECT_EQ(b->displayName, c.name);
  }
}

TEST(BrowserTableTest, TenBrowsersInKeyOrder) {
  EXPECT_EQ(sortedBrowserKeys(), "arc, atlas, brave, chrome, comet, dia, edge, firefox, opera, safari");
  EXPECT_EQ(supportedBrowsers().size(), 10u);
  EXPECT_EQ(browserDisplayNames().size(), 10u);
}

}  // namespace
}  // namespace browsers
