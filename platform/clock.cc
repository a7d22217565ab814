#include "platform/clock.h"

#include <time.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/desktop.h"

namespace platform::clock {

namespace {

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The process zone's identifier. A zone the process describes by a rule that has no identifier
// of its own is named by its fixed offset instead, so that naming it again gives the same rules.
std::string resolveProcessTimeZone() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(id));
  if (named && named->hasSameRules(*zone)) return utf8(id);
  const int minutes = zone->getRawOffset() / 60000;
  char custom[16];
  std::snprintf(custom, sizeof custom, "GMT%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return custom;
}

}  // namespace

std::chrono::system_clock::time_point now() {
  const World& world = currentWorld();
  return world.now ? *world.now : std::chrono::system_clock::now();
}

std::string timeZone() {
  const World& world = currentWorld();
  if (!world.timeZone.empty()) return world.timeZone;
  // The calendar library resolves the process zone once per process as well.
  static const std::string process = resolveProcessTimeZone();
  return process;
}

double timeScale() { return currentWorld().timeScale; }

bool sleepFor(std::chrono::nanoseconds duration) {
  const double real = static_cast<double>(duration.count()) / timeScale();
  if (!(real > 0)) return true;
  // In whole nanoseconds, and at most a day at a time: the caller looks at its clock and waits
  // again, as after a signal.
  constexpr double kLongest = 86'400e9;
  const auto nanos = static_cast<std::int64_t>(std::min(real, kLongest));
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
  wait.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
  return nanosleep(&wait, nullptr) == 0 && real <= kLongest;
}

std::chrono::nanoseconds uptime() {
  // Each stretch of real time counts at the scale in force when it is measured.
  static auto lastReal = std::chrono::steady_clock::now();
  static double desktop = 0;
  const auto real = std::chrono::steady_clock::now();
  desktop += static_cast<double>(std::chrono::nanoseconds(real - lastReal).count()) * timeScale();
  lastReal = real;
  // Held at the longest time 64 bits of nanoseconds count (292 years of the desktop's time).
  constexpr double kLatest = 9.2e18;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(desktop, kLatest)));
}

}  // namespace platform::clock
