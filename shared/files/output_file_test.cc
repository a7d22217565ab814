#include "shared/files/output_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

namespace files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A fresh folder for one test, removed with everything in it afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "output-file-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every name in the folder and below it ("sub/file"), links not followed.
  std::vector<std::string> tree() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(path_))
      out.push_back(entry.path().lexically_relative(path_).string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(OutputFileTest, WritesTheBytesExactlyAndLeavesOnlyTheTarget) {
  Folder folder;
  const std::string bytes = "{\"content\":\"caf\xC3\xA9\"}";  // no final line feed
  ASSERT_EQ(writeFileAtomically(folder / "out.json", bytes), 0);
  EXPECT_EQ(contents(folder / "out.json"), bytes);
  EXPECT_THAT(folder.names(), ElementsAre("out.json"));
}

TEST(OutputFileTest, ReplacesAnExistingFileWhole) {
  Folder folder;
  std::ofstream(folder / "out.json") << "an older and much longer document that must not shine through";
  ASSERT_EQ(writeFileAtomically(folder / "out.json", "new"), 0);
  EXPECT_EQ(contents(folder / "out.json"), "new");
  EXPECT_THAT(folder.names(), ElementsAre("out.json"));
}

// The mode and owner of the file written: a new file's from the umask the process started with
// (the umask at the call is another, which only a read at the call would see), a replaced file's
// its own, and never those of a file planted at a path that is not followed. As root the replaced
// file belongs to another user first, whose owner the new one takes too.
TEST(OutputFileTest, TheFileGetsTheModeAndOwnerItShould) {
  struct Case {
    const char* name;
    Replacement how;
    mode_t before;  // the existing file's mode; 0: no file
    mode_t umask;   // the process's umask around the call
    mode_t mode;    // the new file's; 0: the mode of a new file under the umask at start
    bool theirs;    // it belongs to the replaced file's owner (as root)
  };
  const Case cases[] = {
      {"new file", {}, 0, 027, 0, false},
      {"new file, owner only", {.ownerOnly = true, .synced = false}, 0, 0, 0600, false},
      {"replaced file of mode 0600", {}, 0600, 022, 0600, true},
      {"replaced file of mode 0640", {}, 0640, 022, 0640, true},
      {"replaced set-user-ID and set-group-ID file", {}, 06755, 022, 0755, true},
      {"planted at a path not followed", {.followed = false}, 0700, 027, 0, false},
  };
  const mode_t started = ::umask(0);
  ::umask(started);
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 1234;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    const std::string path = folder / "out.json";
    if (c.before != 0) {
      std::ofstream(path) << "an older document";
      // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
      if (root) {
        ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
      }
      ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    }
    const mode_t saved = ::umask(c.umask);
    const int error = writeFileAtomically(path, "x", c.how);
    ::umask(saved);
    ASSERT_EQ(error, 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode != 0 ? c.mode : 0666 & ~started);
    const bool theirs = root && c.theirs;
    EXPECT_EQ(st.st_uid, theirs ? kOther : ::geteuid());
    EXPECT_EQ(st.st_gid, theirs ? kOther : ::getegid());
    EXPECT_THAT(folder.names(), ElementsAre("out.json"));
  }
  if (!root) std::cout << "[ SKIPPED  ] the owner of a replaced file: giving a file away needs privileges\n";
}

TEST(OutputFileTest, FailuresLeaveNothingBehind) {
  Folder folder;
  fs::create_directory(folder / "taken");
  std::ofstream(folder / "taken/inside") << "kept";
  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"empty path", "", ENOENT},
      {"folder that does not exist", folder / "missing/out.json", ENOENT},
      {"path ending in a slash", folder / "taken/", EISDIR},
      {"target is a folder", folder / "taken", EISDIR},
      {"below a file", folder / "taken/inside/out.json", ENOTDIR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeFileAtomically(c.path, "document"), c.error) << c.name;
    EXPECT_THAT(folder.names(), ElementsAre("taken")) << c.name;
  }
  EXPECT_EQ(contents(folder / "taken/inside"), "kept");
  EXPECT_EQ(describeError(ENOENT), "No such file or directory");
}

TEST(OutputFileTest, LongTargetNameStillGetsATemporaryFile) {
  Folder folder;
  const std::string name(250, 'n');
  ASSERT_EQ(writeFileAtomically(folder / name, "x"), 0);
  EXPECT_THAT(folder.names(), ElementsAre(name));
}

// What a reader of a pipe or FIFO gets, read to its end on a thread of its own. The test holds a
// write end too, so that the end comes when the test closes it, not before the writer is there
// (and never, were the pipe not written at all).
class PipeReader {
 public:
  PipeReader(int readEnd, int heldWriteEnd)
      : held_(heldWriteEnd), got_(std::async(std::launch::async, [readEnd] {
          std::string got;
          char buffer[65536];
          for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno != EINTR) break;
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
          }
          ::close(readEnd);
          return got;
        })) {}
  ~PipeReader() { closeHeld(); }
  std::string received() {
    closeHeld();
    return got_.get();
  }

 private:
  void closeHeld() {
    if (held_ >= 0) ::close(held_);
    held_ = -1;
  }
  int held_;
  std::future<std::string> got_;
};

// One row's scratch folder, with what its fixture holds open while the write runs.
struct Scratch {
  Folder folder;
  std::vector<int> open;
  std::unique_ptr<PipeReader> reader;
  ~Scratch() {
    for (const int fd : open) ::close(fd);
  }
  std::string operator/(const std::string& name) const { return folder / name; }
};

// A device node in the scratch folder, never the machine's own: a writer that replaces what it
// is given would replace those, for every later test too. "" when this process may not make one.
std::string device(Scratch& s, const char* name, unsigned minor) {
  const std::string path = s / name;
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0 && errno == EPERM) return "";
  return path;
}

// Past what a pipe holds, so that a reader takes it in several reads; no final line feed.
const std::string kDocument = "{\"content\":\"" + std::string(200'000, 'x') + "caf\xC3\xA9\"}";

// Whether `got` is `expected` (the document, after what a file held), said without printing 200 KB.
::testing::AssertionResult holds(const std::string& got, const std::string& expected = kDocument) {
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.size() << " bytes, not " << expected.size() << ": \""
                                       << got.substr(0, 40) << "\", not \"" << expected.substr(0, 40) << "\"";
}

TEST(OutputFileTest, EachKindOfTargetGetsTheBytesAndStaysWhatItWas) {
  struct Kind {
    const char* name;
    // Makes the target and returns the path the write is given; "" when this process may not.
    std::string (*make)(Scratch&);
    int error;
    const char* at;                 // the target in the folder, "" for none there
    mode_t kind;                    // what lstat says of it afterwards
    const char* holder;             // the file that holds the bytes afterwards, "" for none
    const char* head;               // what it holds before them, all it holds when the write failed
    std::vector<std::string> left;  // the whole folder afterwards: no temporary anywhere
  };
  // clang-format off
  const Kind kinds[] = {
      {"new path", [](Scratch& s) { return s / "out.json"; }, 0, "out.json", S_IFREG, "out.json", "", {"out.json"}},
      {"existing regular file",
       [](Scratch& s) {
         std::ofstream(s / "out.json") << "an older document";
         return s / "out.json";
       },
       0, "out.json", S_IFREG, "out.json", "", {"out.json"}},
      // The temporary goes beside the file the link names, not beside the link.
      {"link to a regular file",
       [](Scratch& s) {
         fs::create_directory(s / "files");
         std::ofstream(s / "files/out.json") << "an older document";
         ::symlink("files/out.json", (s / "link").c_str());
         return s / "link";
       },
       0, "link", S_IFLNK, "files/out.json", "", {"files", "files/out.json", "link"}},
      // A relative target is read from the link's own folder.
      {"link to a file not made yet",
       [](Scratch& s) {
         fs::create_directory(s / "links");
         fs::create_directory(s / "files");
         ::symlink("../files/new.json", (s / "links/link").c_str());
         return s / "links/link";
       },
       0, "links/link", S_IFLNK, "files/new.json", "", {"files", "files/new.json", "links", "links/link"}},
      {"chain of links, relative and absolute, to a file not made yet",
       [](Scratch& s) {
         fs::create_directory(s / "a");
         fs::create_directory(s / "b");
         ::symlink("a/second", (s / "first").c_str());
         ::symlink((s / "b/third").c_str(), (s / "a/second").c_str());
         ::symlink("new.json", (s / "b/third").c_str());
         return s / "first";
       },
       0, "first", S_IFLNK, "b/new.json", "", {"a", "a/second", "b", "b/new.json", "b/third", "first"}},
      {"null device", [](Scratch& s) { return device(s, "null", 3); }, 0, "null", S_IFCHR, "", "", {"null"}},
      {"full device", [](Scratch& s) { return device(s, "full", 7); }, ENOSPC, "full", S_IFCHR, "", "", {"full"}},
      {"FIFO",
       [](Scratch& s) {
         const std::string path = s / "fifo";
         ::mkfifo(path.c_str(), 0600);
         // Open without waiting for a writer, then read as a blocking reader does.
         const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         const int held = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ::fcntl(readEnd, F_SETFL, 0);
         s.reader = std::make_unique<PipeReader>(readEnd, held);
         return path;
       },
       0, "fifo", S_IFIFO, "", "", {"fifo"}},
      {"socket",
       [](Scratch& s) {
         sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
         const std::string path = s / "socket";
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         s.open.push_back(fd);
         return path;
       },
       ENXIO, "socket", S_IFSOCK, "", "", {"socket"}},
      // What a shell's process substitution gives.
      {"/dev/fd/N of a pipe",
       [](Scratch& s) {
         int ends[2];
         EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
         s.reader = std::make_unique<PipeReader>(ends[0], ends[1]);
         return "/dev/fd/" + std::to_string(ends[1]);
       },
       0, "", 0, "", "", {}},
      // A path that names a descriptor is written through it, as a shell's redirection does:
      // appended to a file opened to append, wherever its position is, the file not replaced.
      {"/dev/fd/N of a file opened to append",
       [](Scratch& s) {
         std::ofstream(s / "out.json") << "an older document";
         s.open.push_back(::open((s / "out.json").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
         ::lseek(s.open.back(), 3, SEEK_SET);
         return "/dev/fd/" + std::to_string(s.open.back());
       },
       0, "out.json", S_IFREG, "out.json", "an older document", {"out.json"}},
      // Else at its position: after what was written through it before.
      {"/proc/self/fd/N of a file written up to some point",
       [](Scratch& s) {
         s.open.push_back(::open((s / "out.json").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
         EXPECT_EQ(::write(s.open.back(), "before\n", 7), 7);
         return "/proc/self/fd/" + std::to_string(s.open.back());
       },
       0, "out.json", S_IFREG, "out.json", "before\n", {"out.json"}},
      // Standard output closed at start is held open read-only: it fails as the closed one would.
      {"/proc/self/fd/N of a file open read-only",
       [](Scratch& s) {
         std::ofstream(s / "out.json") << "an older document";
         s.open.push_back(::open((s / "out.json").c_str(), O_RDONLY | O_CLOEXEC));
         return "/proc/self/fd/" + std::to_string(s.open.back());
       },
       EBADF, "out.json", S_IFREG, "out.json", "an older document", {"out.json"}},
      {"/dev/fd/N not open",
       [](Scratch&) {
         const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
         ::close(fd);
         return "/dev/fd/" + std::to_string(fd);
       },
       EBADF, "", 0, "", "", {}},
  };
  // clang-format on
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    Scratch s;
    const std::string path = k.make(s);
    if (path.empty()) {
      std::cout << "[ SKIPPED  ] " << k.name << ": making a device node needs privileges\n";
      continue;
    }
    EXPECT_EQ(writeFileAtomically(path, kDocument), k.error);
    if (*k.at) {
      struct stat st {};
      EXPECT_EQ(::lstat((s / k.at).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, k.kind);
    }
    if (*k.holder) {
      EXPECT_TRUE(holds(contents(s / k.holder), k.head + (k.error == 0 ? kDocument : "")));
    }
    if (s.reader) {
      EXPECT_TRUE(holds(s.reader->received()));
    }
    EXPECT_EQ(s.folder.tree(), k.left);
  }
}

}  // namespace
}  // namespace files
