#include "platform/workspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing.h"

namespace platform {
namespace {

TEST(WorkspaceSeamTest, ApplicationThatOpensAnAddress) {
  struct Case {
    const char* world;
    const char* address;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {R"({"defaultBrowser": "/Applications/Safari.app"})", "https://example.com", "file:///Applications/Safari.app/"},
      {R"({"defaultBrowser": "/Applications/Safari.app/"})", "HTTP://example.com/a",
       "file:///Applications/Safari.app/"},
      // The path as a file address: blanks and other bytes percent-encoded.
      {R"({"defaultBrowser": "/Applications/Google Chrome.app"})", "https://example.com",
       "file:///Applications/Google%20Chrome.app/"},
      {R"({"defaultBrowser": "/Users/zoë/Apps/Browser #2.app"})", "https://example.com",
       "file:///Users/zo%C3%AB/Apps/Browser%20%232.app/"},
      // Only web addresses open in the browser; without one nothing opens them.
      {R"({"defaultBrowser": "/Applications/Safari.app"})", "mailto:someone@example.com", std::nullopt},
      {R"({"defaultBrowser": "/Applications/Safari.app"})", "example.com", std::nullopt},
      {"{}", "https://example.com", std::nullopt},
  };
  for (const Case& c : cases) {
    testing::ScopedWorld world(c.world);
    auto url = workspace::urlForApplicationToOpenURL(Url{c.address});
    EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString) : std::nullopt, c.expected)
        << c.world << " " << c.address;
  }
}

TEST(WorkspaceSeamTest, JournalNamesTheAddress) {
  testing::ScopedWorld world("{}");
  testing::JournalCapture journal;
  workspace::urlForApplicationToOpenURL(Url{"https://example.com/\"q\""});
  EXPECT_THAT(journal.lines(),
              ::testing::ElementsAre(R"({"op":"urlForApplicationToOpenURL","url":"https://example.com/\"q\""})"));
}

}  // namespace
}  // namespace platform
