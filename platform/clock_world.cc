// The clock's sections of the world file: "now", "timeZone" and "timeScale".
#include <unicode/timezone.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/world_section.h"

namespace platform::world_section {

namespace {

// Parses "YYYY-MM-DDTHH:MM:SS[.fff]Z"; digits past the milliseconds are ignored. An instant that
// the system clock cannot hold (nanoseconds since 1970 in 64 bits) is refused.
std::optional<std::chrono::system_clock::time_point> parseUtcInstant(const std::string& s) {
  int y, mo, d, h, mi, sec, consumed = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &consumed) != 6)
    return std::nullopt;
  std::size_t pos = static_cast<std::size_t>(consumed);
  long millis = 0;
  if (pos < s.size() && s[pos] == '.') {
    std::size_t start = ++pos;
    long scale = 100;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      millis += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  // In milliseconds the whole calendar range fits in 64 bits; compare there before converting.
  const std::int64_t instant = duration_cast<milliseconds>(sys_days{ymd}.time_since_epoch()).count() +
                               (h * 3600LL + mi * 60LL + sec) * 1000 + millis;
  using Clock = system_clock::duration;
  constexpr std::int64_t latest = duration_cast<milliseconds>(Clock::max()).count();
  constexpr std::int64_t earliest = duration_cast<milliseconds>(Clock::min()).count();
  if (instant > latest || instant < earliest) return std::nullopt;
  return system_clock::time_point(duration_cast<system_clock::duration>(milliseconds{instant}));
}

}  // namespace

void readNow(const Section& section, std::optional<std::chrono::system_clock::time_point>& now) {
  const Json& value = section.value();
  if (!value.is_string()) section.fail("", "must be an ISO 8601 UTC time text");
  now = parseUtcInstant(value.get_ref<const std::string&>());
  if (!now) section.fail("", "must be an ISO 8601 UTC time text such as 2025-01-15T10:30:00.000Z");
}

void readTimeScale(const Section& section, double& timeScale) {
  // Slower than a thousandth, a two-second timer would wait more than half an hour; faster than a
  // thousand times, the desktop's time (in 64-bit nanoseconds) would run out within months.
  timeScale = section.number(section.value(), "", 0.001, 1000);
}

void readTimeZone(const Section& section, std::string& timeZone) {
  const Json& value = section.value();
  if (!value.is_string()) section.fail("", "must be a time zone name");
  const std::string& name = value.get_ref<const std::string&>();
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
  if (!zone || *zone == icu::TimeZone::getUnknown()) section.fail("", "unknown time zone \"" + name + "\"");
  timeZone = name;
}

}  // namespace platform::world_section
