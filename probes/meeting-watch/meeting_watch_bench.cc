// meeting-watch: one detection over six running browsers with many windows each (time and
// platform requests per poll), and the monitor's CPU while it waits between polls.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/reader_bench.h"
#include "platform/testing.h"
#include "probes/meeting-watch/meeting_detection.h"
#include "probes/meeting-watch/monitor.h"

namespace {

using probes::meeting_watch::supportedBrowsers;

// Six browsers with `windows` windows each, none showing a meeting (so that every title is
// tried against every pattern). With `inWindowList` false the window server lists none of them
// and the titles come from accessibility.
std::string generateDesktop(int windows, bool inWindowList) {
  std::string apps, list;
  int pid = 1000;
  for (const auto& browser : supportedBrowsers) {
    ++pid;
    std::string axWindows;
    for (int w = 0; w < windows; ++w) {
      const std::string title = "Quarterly report draft " + std::to_string(w) + " \u2013 Docs";
      if (inWindowList) {
        if (!list.empty()) list += ',';
        list += R"({"kCGWindowOwnerPID": )" + std::to_string(pid) + R"(, "kCGWindowName": ")" + title +
                R"(", "kCGWindowLayer": 0, "kCGWindowIsOnscreen": true, "kCGWindowNumber": )" + std::to_string(w) + "}";
      } else {
        if (!axWindows.empty()) axWindows += ',';
        axWindows += R"({"AXRole": "AXWindow", "AXTitle": ")" + title + R"("})";
      }
    }
    if (!apps.empty()) apps += ',';
    apps += R"({"pid": )" + std::to_string(pid) + R"(, "bundleIdentifier": ")" + std::string(browser.bundleIdentifier) +
            R"(", "element": {"AXWindows": [)" + axWindows + "]}}";
  }
  return R"({"applications": [)" + apps + R"(], "windowList": [)" + list + "]}";
}

void BM_Detection(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  const bool inWindowList = state.range(1) != 0;
  platform::testing::ScopedWorld world(generateDesktop(windows, inWindowList));
  std::size_t requests = 0, reads = 0;
  {
    platform::testing::JournalCapture journal;
    bench::QuietStdout quiet;
    probes::meeting_watch::MeetingMonitor().monitorMeetings();
    for (const std::string& line : journal.lines()) {
      ++requests;
      if (line.find(R"("op":"read)") != std::string::npos) ++reads;
    }
  }
  probes::meeting_watch::MeetingMonitor monitor;
  bench::QuietStdout quiet;
  for (auto _ : state) {
    monitor.monitorMeetings();
  }
  state.counters["titles"] = static_cast<double>(6 * windows);
  state.counters["requests/poll"] = static_cast<double>(requests);
  state.counters["attribute_reads/poll"] = static_cast<double>(reads);
  state.SetComplexityN(6 * windows);
}
BENCHMARK(BM_Detection)
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({100, 0})
    ->Args({200, 0})
    ->ArgNames({"windows", "window_list"})
    ->Unit(benchmark::kMicrosecond);

// The monitor in a process of its own on a desktop of six browsers with 200 windows, for a few
// seconds of real time at the real time scale (two polls); its CPU time over that stretch less
// the CPU of two detections is what it spends waiting.
void BM_IdleBetweenPolls(benchmark::State& state) {
  platform::testing::ScopedWorld world(generateDesktop(200, /*inWindowList=*/true));
  constexpr auto kWatched = std::chrono::milliseconds(3000);
  for (auto _ : state) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      bench::QuietStdout quiet;
      probes::meeting_watch::startMonitoring();
    }
    std::this_thread::sleep_for(kWatched);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    state.counters["cpu_ms_in_3s"] = cpuMs;
  }
  // Two detections, timed in this process.
  probes::meeting_watch::MeetingMonitor monitor;
  bench::QuietStdout quiet;
  timespec t0{}, t1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
  monitor.monitorMeetings();
  monitor.monitorMeetings();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
  const double pollsMs =
      static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e3 + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e6;
  state.counters["cpu_ms_two_polls"] = pollsMs;
  state.counters["cpu_ms_waiting"] = state.counters["cpu_ms_in_3s"] - pollsMs;
}
BENCHMARK(BM_IdleBetweenPolls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
