#include "shared/browsers/browser_table.h"

#include "shared/text/text.h"

namespace browsers {

namespace {

struct Row {
  const char* key;
  const char* bundleIdentifier;
  const char* displayName;
};

constexpr Row kRows[] = {
    {"chrome", "com.google.Chrome", "Google Chrome"}, {"brave", "com.brave.Browser", "Brave"},
    {"safari", "com.apple.Safari", "Safari"},         {"firefox", "org.mozilla.firefox", "Firefox"},
    {"arc", "company.thebrowser.Browser", "Arc"},     {"edge", "com.microsoft.edgemac", "Microsoft Edge"},
    {"opera", "com.operasoftware.Opera", "Opera"},    {"atlas", "com.openai.atlas", "ChatGPT Atlas"},
    {"comet", "ai.perplexity.comet", "Comet"},        {"dia", "company.thebrowser.dia", "Dia"},
};

}  // namespace

const std::map<std::string, std::string, std::less<>>& supportedBrowsers() {
  static const auto table = [] {
    std::map<std::string, std::string, std::less<>> m;
    for (const Row& r : kRows) m.emplace(r.key, r.bundleIdentifier);
    return m;
  }();
  return table;
}

const std::map<std::string, std::string, std::less<>>& browserDisplayNames() {
  static const auto table = [] {
    std::map<std::string, std::string, std::less<>> m;
    for (const Row& r : kRows) m.emplace(r.key, r.displayName);
    return m;
  }();
  return table;
}

std::string sortedBrowserKeys() {
  std::string out;
  for (const auto& [key, bundle] : supportedBrowsers()) {
    if (!out.empty()) out += ", ";
    out += key;
  }
  return out;
}

std::optional<Browser> lookupBrowser(std::string_view key) {
  std::string lowered = text::lowercased(key);
  auto bundle = supportedBrowsers().find(lowered);
  auto name = browserDisplayNames().find(lowered);
  if (bundle == supportedBrowsers().end() || name == browserDisplayNames().end()) return std::nullopt;
  return Browser{bundle->second, name->second};
}

}  // namespace browsers
