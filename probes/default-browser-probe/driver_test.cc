#include "probes/default-browser-probe/driver.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace probes::default_browser_probe {
namespace {

using platform::testing::ScopedWorld;

TEST(DefaultBrowserProbeTest, NameOfTheBundleThatOpensTheAddress) {
  struct Case {
    const char* world;
    const char* line;
    int status;
  };
  const Case cases[] = {
      {R"({"defaultBrowser": "/Applications/Safari.app"})", "Safari", 0},
      // The bundle's file name, not the name the browser shows.
      {R"({"defaultBrowser": "/Applications/Chrome Canary.app"})", "Chrome Canary", 0},
      // Only the last extension goes.
      {R"({"defaultBrowser": "/Applications/Firefox.Developer.Edition.app"})", "Firefox.Developer.Edition", 0},
      {R"({"defaultBrowser": "/Users/zoë/Applications/Browser #2.app/"})", "Browser #2", 0},
      {R"({"defaultBrowser": "/Applications/Plain"})", "Plain", 0},
      {"{}", "Unknown", 1},
      // A name that comes out empty names no browser.
      {R"({"defaultBrowser": "//"})", "Unknown", 1},
      {R"({"defaultBrowser": "///"})", "Unknown", 1},
      // The host reads one line: line breaks and control characters never reach it.
      {R"({"defaultBrowser": "/Applications/Two\nLines\r.app"})", "TwoLines", 0},
      {R"({"defaultBrowser": "/Applications/Nul\u0000\u0007\u007f\u0085Browser.app"})", "NulBrowser", 0},
      {R"({"defaultBrowser": "/Applications/Para\u2028graph\u2029.app"})", "Paragraph", 0},
      {R"({"defaultBrowser": "/Applications/\n\t"})", "Unknown", 1},
  };
  for (const Case& c : cases) {
    ScopedWorld world(c.world);
    const Outcome outcome = outcomeFor(urlString);
    EXPECT_EQ(outcome.line, c.line) << c.world;
    EXPECT_EQ(outcome.status, c.status) << c.world;
  }
}

TEST(DefaultBrowserProbeTest, AddressThatIsNotAUrl) {
  ScopedWorld world(R"({"defaultBrowser": "/Applications/Safari.app"})");
  struct Case {
    const char* address;
    bool valid;
  };
  const Case cases[] = {
      {"https://www.example.com", true}, {"https://example.com/a%20b?q=1#top", true},
      {"https://exa mple.com", false},   {"https://example.com/%zz", false},
      {"https://example.com/%2", false}, {"www.example.com", false},
      {"://example.com", false},         {"https://例え.jp", false},
  };
  for (const Case& c : cases) {
    const Outcome outcome = outcomeFor(c.address);
    if (c.valid) {
      EXPECT_EQ(outcome.line, "Safari") << c.address;
    } else {
      EXPECT_EQ(outcome.line, std::string("Invalid URL: ") + c.address);
      EXPECT_EQ(outcome.status, 1);
    }
  }
}

}  // namespace
}  // namespace probes::default_browser_probe
