#include "tests/fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

#include "platform/utf8.h"

namespace fuzz {

std::string Input::text() { return platform::mendUtf8(provider_.ConsumeRandomLengthString()); }

std::string Input::rest() { return platform::mendUtf8(provider_.ConsumeRemainingBytesAsString()); }

std::size_t Input::choose(std::size_t n) {
  if (n <= 1) return 0;
  return provider_.ConsumeIntegralInRange<std::size_t>(0, n - 1);
}

const std::vector<Clock> kClocks = {
    {"2025-01-15T10:30:00.000Z", "Asia/Kolkata"},
    {"2025-01-01T05:00:00.000Z", "America/New_York"},     // New Year's midnight there
    {"2024-12-31T11:00:00.000Z", "Pacific/Kiritimati"},   // already 1 January (UTC+14)
    {"2025-01-01T10:59:00.000Z", "Pacific/Pago_Pago"},    // still 31 December (UTC-11)
    {"2024-03-01T07:30:00.000Z", "America/Los_Angeles"},  // 29 February, a Thursday
    {"2025-03-30T00:30:00.000Z", "Europe/London"},        // the day clocks go forward
    {"2025-06-15T12:00:00.000Z", "Australia/Lord_Howe"},  // half-hour daylight saving zone
    {"2025-07-06T23:59:59.999Z", "UTC"},                  // a Sunday's last millisecond
    {"2025-01-15T18:20:00.000Z", "Asia/Kathmandu"},       // UTC+5:45, just past midnight
    {"2025-01-15T10:30:00.000Z", ""},                     // the process zone
    {"1677-09-21T12:00:00.000Z", "UTC"},                  // the clock's first day
    {"2262-04-11T00:00:00.000Z", "Pacific/Kiritimati"},   // the clock's last day, a day later there
};

std::string element(std::initializer_list<std::pair<std::string_view, std::string>> members,
                    const std::vector<std::string>& children) {
  std::string out = "{";
  for (const auto& [name, value] : members) {
    if (out.size() > 1) out += ", ";
    out += str(name) + ": " + value;
  }
  if (!children.empty()) {
    if (out.size() > 1) out += ", ";
    out += "\"AXChildren\": [";
    for (std::size_t i = 0; i < children.size(); ++i) out += (i ? ", " : "") + children[i];
    out += "]";
  }
  return out + "}";
}

World::World(const Clock& clock, std::string_view app) {
  platform::testing::Desktop desktop{.now = std::string(clock.now), .timeZone = std::string(clock.timeZone)};
  if (!app.empty()) desktop.applications.push_back({.pid = 1, .element = std::string(app)});
  world_ = std::make_unique<platform::testing::ScopedWorld>(desktop);
}

void expectUtf8(std::string_view s, std::string_view what) {
  if (platform::mendUtf8(s) == s) return;
  std::fprintf(stderr, "ill-formed UTF-8 out of %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
