// Times one program as a whole process on two worlds in turn (A B A B ...), each run's CPU time
// (user and system) and minor page faults from the kernel's accounting of the finished child:
//
//   paired_cpu RUNS WORLD_A WORLD_B PROGRAM [ARG ...]
//
// Prints the medians of A and of B and the median of the differences A - B pair by pair, in
// microseconds, so that a drift of the machine's speed during the runs cancels out. Standard
// output and error of the program are thrown away; one run of each comes first, not counted.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  double cpuMicros = 0;
  double minorFaults = 0;
};

bool runOnce(const char* world, char** argv, Run& run) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    setenv("SIMDESK_WORLD", world, 1);
    unsetenv("SIMDESK_TRACE");
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return false;
  auto micros = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  run.cpuMicros = micros(usage.ru_utime) + micros(usage.ru_stime);
  run.minorFaults = static_cast<double>(usage.ru_minflt);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: paired_cpu RUNS WORLD_A WORLD_B PROGRAM [ARG ...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* worlds[2] = {argv[2], argv[3]};
  char** program = argv + 4;
  std::vector<double> cpu[2], faults[2], cpuDiff, faultDiff;
  for (int i = -1; i < runs; ++i) {
    Run pair[2];
    for (int w = 0; w < 2; ++w) {
      if (!runOnce(worlds[w], program, pair[w])) {
        std::fprintf(stderr, "paired_cpu: cannot run %s\n", program[0]);
        return 1;
      }
    }
    if (i < 0) continue;
    for (int w = 0; w < 2; ++w) {
      cpu[w].push_back(pair[w].cpuMicros);
      faults[w].push_back(pair[w].minorFaults);
    }
    cpuDiff.push_back(pair[0].cpuMicros - pair[1].cpuMicros);
    faultDiff.push_back(pair[0].minorFaults - pair[1].minorFaults);
  }
  std::printf("cpu_us_a %.0f cpu_us_b %.0f cpu_us_diff %.0f faults_a %.0f faults_b %.0f faults_diff %.0f\n",
              median(cpu[0]), median(cpu[1]), median(cpuDiff), median(faults[0]), median(faults[1]), median(faultDiff));
  return 0;
}
