#include "platform/desktop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::unique_ptr<World>& slot() {
  static std::unique_ptr<World> world;
  return world;
}

[[noreturn]] void malformed(const std::string& message) {
  std::fprintf(stderr, "simulated desktop: %s\n", message.c_str());
  std::exit(70);
}

// The bytes of the world file, or why they cannot be had.
bool readWorldFile(const char* path, std::string& bytes, std::string& why) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    why = "is a directory";
    return false;
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

std::unique_ptr<World> loadFromEnvironment() {
  const char* path = std::getenv("SIMDESK_WORLD");
  if (!path || !*path) return World::empty();
  std::string bytes, why;
  if (!readWorldFile(path, bytes, why)) malformed(std::string(path) + ": cannot read the world file: " + why);
  try {
    return World::parse(bytes, path);
  } catch (const WorldError& e) {
    malformed(e.what());
  }
}

// Opens the journal for appending. It never takes standard input, output or error (with one of
// them closed, the program's own output would land in the journal) and is not inherited.
FILE* openJournal(const char* path) {
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (fd <= STDERR_FILENO) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    if (moved < 0) return nullptr;
    fd = moved;
  }
  FILE* file = fdopen(fd, "a");
  if (!file) close(fd);
  return file;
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
    if (path && *path) file = openJournal(path);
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

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + '"';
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
