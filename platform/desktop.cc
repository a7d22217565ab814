#include "platform/desktop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// What identifies one state of the world file: a file renamed over it is another file, a file
// written again has another time or size.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;  // 0: no file
  off_t size = 0;
  long modified = 0, modifiedNanos = 0, changed = 0, changedNanos = 0;

  static FileStamp of(const struct stat& info) {
    return {info.st_dev,          info.st_ino,         info.st_size,        info.st_mtim.tv_sec,
            info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
  }
  bool operator==(const FileStamp&) const = default;
};

// A world file is a regular file of at most this size. The largest world the benchmarks generate
// (a million elements) takes about 140 MB; a pipe or a device could give bytes without end or
// wait for a writer for ever.
constexpr off_t kMaxWorldBytes = off_t{512} << 20;
constexpr const char* kTooLarge = "is larger than a world file may be (512 MiB)";

struct Desktop {
  std::unique_ptr<World> world;
  // The world the first look of a hold replaced: kept until the last hold ends.
  std::unique_ptr<World> heldBack;
  int holds = 0;
  bool lookedWhileHeld = false;  // the file is not looked at again until the holds end
  // The world file being watched for changes (SIMDESK_WORLD), and what it was when last looked at.
  std::string watched;
  FileStamp stamp;
};

Desktop& desktop() {
  static Desktop d;
  return d;
}

void reportKept(const std::string& message) {
  std::fprintf(stderr, "simulated desktop: %s (the world loaded before stays)\n", message.c_str());
}

// The bytes of the world file and what the file was when read, or why they cannot be had.
bool readWorldFile(const char* path, std::string& bytes, std::string& why, FileStamp& stamp) {
  // Not blocking: opening a pipe would wait for a writer.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    why = std::strerror(errno);
    close(fd);
    return false;
  }
  stamp = FileStamp::of(info);
  if (S_ISDIR(info.st_mode))
    why = "is a directory";
  else if (!S_ISREG(info.st_mode))
    why = "is not a regular file";
  else if (info.st_size > kMaxWorldBytes)
    why = kTooLarge;
  if (!why.empty()) {
    close(fd);
    return false;
  }
  // Read straight into the string: a buffer on the stack would end a program started with a small
  // stack limit. A byte more than the file holds shows one that grows while it is read.
  constexpr auto kLimit = static_cast<std::size_t>(kMaxWorldBytes);
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > kLimit) {
        why = kTooLarge;
        break;
      }
      bytes.resize(std::min(filled * 2, kLimit + 1));
    }
    ssize_t n = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      break;
    }
  }
  bytes.resize(filled);
  close(fd);
  return why.empty();
}

std::unique_ptr<World> loadFromEnvironment() {
  Desktop& d = desktop();
  const char* path = std::getenv("SIMDESK_WORLD");
  if (!path || !*path) return World::empty();
  std::string bytes, why;
  FileStamp stamp;
  if (!readWorldFile(path, bytes, why, stamp))
    endWithDesktopFault(std::string(path) + ": cannot read the world file: " + why);
  try {
    auto world = World::parse(bytes, path);
    d.watched = path;
    d.stamp = stamp;
    return world;
  } catch (const WorldError& e) {
    endWithDesktopFault(e.what());
  }
}

}  // namespace

namespace {

std::atomic<void (*)(std::string_view)> faultEnd{nullptr};

}  // namespace

void setFaultEnd(void (*end)(std::string_view line)) { faultEnd = end; }

[[noreturn]] void endWithDesktopFault(const std::string& message) {
  const std::string line = "simulated desktop: " + message;
  if (const auto end = faultEnd.load()) end(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::exit(70);
}

World& currentWorld() {
  auto& w = desktop().world;
  if (!w) w = loadFromEnvironment();
  return *w;
}

World& freshWorld() {
  World& world = currentWorld();
  Desktop& d = desktop();
  if (d.watched.empty() || d.lookedWhileHeld) return world;
  if (d.holds > 0) d.lookedWhileHeld = true;
  struct stat info {};
  if (stat(d.watched.c_str(), &info) != 0) {
    // Reported once until a file is there again.
    if (d.stamp.inode != 0) reportKept(d.watched + ": cannot read the world file: " + std::strerror(errno));
    d.stamp = {};
    return world;
  }
  if (FileStamp::of(info) == d.stamp) return world;

  // Whatever this file holds, it is looked at once: a fault is reported once.
  d.stamp = FileStamp::of(info);
  std::string bytes, why;
  if (!readWorldFile(d.watched.c_str(), bytes, why, d.stamp)) {
    reportKept(d.watched + ": cannot read the world file: " + why);
    return world;
  }
  try {
    auto replaced = std::exchange(d.world, World::parse(bytes, d.watched));
    // A holder may still read elements of the replaced world; nothing else can.
    if (d.holds > 0) d.heldBack = std::move(replaced);
  } catch (const WorldError& e) {
    reportKept(e.what());
  }
  return *d.world;
}

WorldHold::WorldHold() { ++desktop().holds; }

WorldHold::~WorldHold() {
  Desktop& d = desktop();
  if (--d.holds > 0) return;
  d.lookedWhileHeld = false;
  d.heldBack.reset();
}

std::unique_ptr<World> installWorld(std::unique_ptr<World> world) {
  Desktop& d = desktop();
  d.watched.clear();
  std::swap(d.world, world);
  return world;
}

}  // namespace platform
