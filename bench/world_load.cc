// Loads one world and reports the time and the peak memory of the process, for measuring the
// loader at sizes a benchmark loop would take too long for:
//
//   world_load bushy|wide|deep COUNT     a generated world of COUNT elements
//   world_load FILE                      a world file
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/world_shapes.h"
#include "platform/world.h"

namespace {

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::string text;
  if (argc == 3) {
    const std::string shape = argv[1];
    const int count = std::atoi(argv[2]);
    if (shape == "bushy")
      text = bench::bushyWorld(count);
    else if (shape == "wide")
      text = bench::wideWorld(count);
    else if (shape == "deep")
      text = bench::deepWorld(count);
  } else if (argc == 2) {
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
  }
  if (text.empty()) {
    std::fprintf(stderr, "usage: world_load bushy|wide|deep COUNT | world_load FILE\n");
    return 2;
  }
  const long before = peakKilobytes();
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<platform::World> world;
  try {
    world = platform::World::parse(text, "world");
  } catch (const platform::WorldError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 70;
  }
  const double loaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto elements = world->elementCount();
  const auto destroyStart = std::chrono::steady_clock::now();
  world.reset();
  const double destroyed = std::chrono::duration<double>(std::chrono::steady_clock::now() - destroyStart).count();
  std::printf(
      "elements %zu  file %zu bytes  load %.3f s (%.0f ns per element)  destroy %.3f s  peak %ld MB (%ld MB before "
      "loading)\n",
      elements, text.size(), loaded, loaded * 1e9 / static_cast<double>(elements), destroyed, peakKilobytes() / 1024,
      before / 1024);
  return 0;
}
