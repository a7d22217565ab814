#include "platform/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

std::unique_ptr<World>& slot() {
  static std::unique_ptr<World> world;
  return world;
}

std::unique_ptr<World> loadFromEnvironment() {
  const char* path = std::getenv("SIMDESK_WORLD");
  if (!path || !*path) return World::empty();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "simulated desktop: %s: cannot read the world file\n", path);
    std::exit(70);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  try {
    return World::parse(bytes.str(), path);
  } catch (const WorldError& e) {
    std::fprintf(stderr, "simulated desktop: %s\n", e.what());
    std::exit(70);
  }
}

struct Journal {
  FILE* file = nullptr;
  bool opened = false;
  bool capturing = false;
  std::vector<std::string> captured;

  ~Journal() {
    if (file) std::fclose(file);
  }
  void open() {
    opened = true;
    const char* path = std::getenv("SIMDESK_TRACE");
    if (path && *path) file = std::fopen(path, "a");
  }
};

Journal& theJournal() {
  static Journal j;
  if (!j.opened) j.open();
  return j;
}

}  // namespace

World& currentWorld() {
  auto& w = slot();
  if (!w) w = loadFromEnvironment();
  return *w;
}

std::unique_ptr<World> installWorld(std::unique_ptr<World> world) {
  std::swap(slot(), world);
  return world;
}

namespace journal {

bool enabled() {
  Journal& j = theJournal();
  return j.capturing || j.file;
}

void record(std::string_view line) {
  Journal& j = theJournal();
  if (j.capturing) {
    j.captured.emplace_back(line);
  } else if (j.file) {
    std::fwrite(line.data(), 1, line.size(), j.file);
    std::fputc('\n', j.file);
  }
}

void startCapture() {
  Journal& j = theJournal();
  j.capturing = true;
  j.captured.clear();
}

std::vector<std::string> stopCapture() {
  Journal& j = theJournal();
  j.capturing = false;
  return std::exchange(j.captured, {});
}

}  // namespace journal

}  // namespace platform
