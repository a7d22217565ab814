#include "platform/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/desktop.h"

namespace platform::journal {

namespace {

// Whether `fd` is open on the same file as `info`.
bool sameFile(int fd, const struct stat& info) {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == info.st_dev && other.st_ino == info.st_ino;
}

// Opens the journal for appending, or gives why it cannot be. Only a regular file takes it: a
// device would swallow it or fail every line, and a pipe would wait for a reader. It never takes
// standard input, output or error (with one of them closed, the program's own output would land
// in the journal), nor the file that standard output or error writes to (/dev/stdout, a path to
// the file they were sent to): each would write through its own offset over the other's lines.
// It is not inherited.
FILE* openJournal(const char* path, std::string& why) {
  struct stat info {};
  if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
    return nullptr;
  }
  // Not blocking: a pipe put there since would wait for a reader.
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "is not a regular file";
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd <= STDERR_FILENO) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    close(fd);
    if (moved < 0) {
      why = std::strerror(error);
      return nullptr;
    }
    fd = moved;
  }
  // Asked once the journal holds none of the three descriptors: with standard output closed at
  // the start, descriptor 1 was the journal's own a moment ago.
  const char* shared = sameFile(STDOUT_FILENO, info)   ? "is standard output"
                       : sameFile(STDERR_FILENO, info) ? "is standard error"
                                                       : nullptr;
  if (shared) {
    why = shared;
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "a");
  if (!file) {
    why = std::strerror(errno);
    close(fd);
  }
  return file;
}

// Recorded from the main thread and from the threads that stand for the platform's own (audio
// cycles, recognition, permission answers), so one lock guards the lines.
struct Journal {
  std::mutex mutex;
  FILE* file = nullptr;
  bool capturing = false;
  std::atomic<bool> active = false;  // a file or a capture takes lines
  std::vector<std::string> captured;
  std::string named;  // "SIMDESK_TRACE=<path>", for the fault's message
  std::string fault;  // why the journal file could not be opened

  Journal() {
    const char* path = std::getenv("SIMDESK_TRACE");
    if (path && *path) {
      named = std::string("SIMDESK_TRACE=") + path;
      std::string why;
      file = openJournal(path, why);
      if (!file) fault = named + ": cannot append the journal to it: " + why;
    }
    // Each line reaches the file as it is recorded: a monitor ends by a signal, without a flush,
    // and a test reads the trace of a program that is still running.
    if (file) std::setvbuf(file, nullptr, _IOLBF, 0);
    active = file != nullptr;
  }
  ~Journal() {
    if (file) std::fclose(file);
  }
};

Journal& theJournal() {
  static Journal j;
  // A journal asked for and not kept would make a test read an empty trace as "no calls".
  if (!j.fault.empty()) endWithDesktopFault(std::exchange(j.fault, {}));
  return j;
}

void append(std::string_view line) {
  Journal& j = theJournal();
  std::string fault;
  {
    std::lock_guard<std::mutex> lock(j.mutex);
    if (j.capturing) {
      j.captured.emplace_back(line);
    } else if (j.file) {
      std::fwrite(line.data(), 1, line.size(), j.file);
      std::fputc('\n', j.file);
      // A journal that has lost a line would make a test read a call as not made. From here on
      // the journal takes nothing: the end that follows may still make platform calls.
      if (std::ferror(j.file)) {
        fault = j.named + ": cannot append the journal to it: " + std::strerror(errno);
        std::fclose(j.file);
        j.file = nullptr;
        j.active = false;
      }
    }
  }
  if (!fault.empty()) endWithDesktopFault(fault);
}

// A text as a JSON string, byte by byte: a backslash before '"' and '\', JSON's two-character
// escapes, \u00xx for the other bytes below 0x20, and every other byte as it is, the slash and
// bytes that are not UTF-8 too (the library's own writer refuses those or replaces them).
void writeText(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  static constexpr std::string_view shortForms = "\b\f\n\r\t", shortLetters = "bfnrt";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20) {
      out += c;
    } else if (const std::size_t at = shortForms.find(c); at != std::string_view::npos) {
      out += '\\';
      out += shortLetters[at];
    } else {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  out += '"';
}

// Compact, members in their order. Flags and whole numbers (the only numbers a line holds) are
// written as the library writes them.
void write(std::string& out, const Json& value) {
  if (value.is_string()) {
    writeText(out, value.get_ref<const std::string&>());
  } else if (value.is_structured()) {
    const bool object = value.is_object();
    out += object ? '{' : '[';
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (member != value.begin()) out += ',';
      if (object) {
        writeText(out, member.key());
        out += ':';
      }
      write(out, member.value());
    }
    out += object ? '}' : ']';
  } else {
    out += value.dump();
  }
}

}  // namespace

void start() { theJournal(); }

bool enabled() { return theJournal().active.load(std::memory_order_relaxed); }

void startCapture() {
  Journal& j = theJournal();
  std::lock_guard<std::mutex> lock(j.mutex);
  j.capturing = true;
  j.active = true;
  j.captured.clear();
}

std::vector<std::string> stopCapture() {
  Journal& j = theJournal();
  std::lock_guard<std::mutex> lock(j.mutex);
  j.capturing = false;
  j.active = j.file != nullptr;
  return std::exchange(j.captured, {});
}

Line::Line(std::string_view op) : line_(std::make_unique<Json>()) { (*line_)["op"] = op; }

Line::Line(const Line& other) : line_(std::make_unique<Json>(*other.line_)) {}

Line::~Line() = default;

Line& Line::text(std::string_view key, std::string_view value) {
  (*line_)[key] = value;
  return *this;
}

Line& Line::number(std::string_view key, std::int64_t value) {
  (*line_)[key] = value;
  return *this;
}

Line& Line::flag(std::string_view key, bool value) {
  (*line_)[key] = value;
  return *this;
}

Line& Line::value(std::string_view key, Json value) {
  (*line_)[key] = std::move(value);
  return *this;
}

void Line::record() const {
  if (!enabled()) return;
  std::string line;
  write(line, *line_);
  append(line);
}

}  // namespace platform::journal
