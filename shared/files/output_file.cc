#include "shared/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "shared/program/ending.h"
#include "shared/program/output.h"

namespace files {

namespace {

// The umask, read before main while the process has one thread: it can only be read by setting
// it, and a file another thread made between the two calls would get the mask set there.
const mode_t kUmask = [] {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}();

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Where the file name starts: the folder is what comes before.
std::size_t nameStart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The new file takes the replaced file's owner where this process may give it (owner and group,
// else the group alone; a refusal leaves it ours), then its permission bits: a change of owner
// clears mode bits, and a set-user-ID or set-group-ID bit is never carried onto a new file.
// Without a replaced file it gets the mode a new file gets under the umask.
int giveModeAndOwner(int fd, const struct stat* replaced) {
  if (replaced == nullptr) return ::fchmod(fd, 0666 & ~kUmask) == 0 ? 0 : errno;
  if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
  return ::fchmod(fd, replaced->st_mode & 0777) == 0 ? 0 : errno;
}

// A regular file, new or not (`replaced`: what it was, when its mode and owner are taken): a
// temporary beside it, filled and renamed over it.
int replaceFile(const std::string& path, std::string_view contents, Replacement how,
                const struct stat* replaced = nullptr) {
  const std::size_t start = nameStart(path);
  // Named after the target, cut so that a target name of any allowed length leaves room.
  std::string temporary = path.substr(0, start) + "." + path.substr(start, 64) + ".XXXXXX";
  // From its making to its rename or removal the temporary is a change of ours: any end meanwhile
  // (an ending signal too) removes it, and none renames it after.
  bool made = false;
  program::PutBack removed([&] {
    if (made) ::unlink(temporary.c_str());
  });
  int fd = -1;
  if (const int error = removed.change([&] {
        // mkostemp creates the file exclusively with mode 0600, whatever the umask.
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        made = fd >= 0;
        return made ? 0 : errno;
      }))
    return error;

  int error = program::writeAll(fd, contents) ? 0 : errno;
  if (error == 0 && !how.ownerOnly) error = giveModeAndOwner(fd, replaced);
  if (error == 0 && how.synced && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  removed.change([&] {
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    made = false;
  });
  return error;
}

// The descriptor a path names as a shell's own redirections take it (/dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N), or -1 for any other path.
int namedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    const char* first = path.data() + folder.size();
    const char* last = path.data() + path.size();
    int fd = -1;
    const auto [end, error] = std::from_chars(first, last, fd);
    return first != last && error == std::errc() && end == last ? fd : -1;
  }
  return -1;
}

// Written through the descriptor itself, as a shell writes to its redirections: appended or at its
// position, so that what was written through it before and after stays. Its link followed to the
// file and replaced would lose both. Standard output closed at start is held read-only (runMain):
// it fails here as the closed descriptor would.
int writeThrough(int fd, std::string_view contents) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
  return program::writeAll(fd, contents) ? 0 : errno;
}

// A device, FIFO or socket, opened through the descriptor that found it (the same inode, whatever
// has been put at the path since) and written where it is: a file renamed over it would take its
// place. A socket cannot be opened (ENXIO).
int writeInPlace(int found, std::string_view contents) {
  const std::string path = "/proc/self/fd/" + std::to_string(found);
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = program::writeAll(fd, contents) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// For a path that names nothing yet: where its links lead (a relative target is read from the
// link's own folder), or the path itself when it is no link. Returns 0 or the error number.
int followLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {  // the system's own limit
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0) return errno;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : path.substr(0, nameStart(path)) + next;
  }
  return ELOOP;
}

}  // namespace

int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how) {
  // An empty path or one naming a folder has no file name to create.
  if (path.empty()) return ENOENT;
  if (path.back() == '/') return EISDIR;
  if (!how.followed) return replaceFile(path, contents, how);
  if (const int fd = namedDescriptor(path); fd >= 0) return writeThrough(fd, contents);

  // Found through a descriptor that opens nothing (O_PATH), and decided by what it found: a regular
  // file is never opened for writing, which would need a right the rename does not need and tell
  // whoever watches the file that it was written.
  const Descriptor found{::open(path.c_str(), O_PATH | O_CLOEXEC)};
  if (found.fd < 0) {
    if (errno != ENOENT) return errno;
    // A new file, made where the links lead if the path is a link to nothing yet.
    std::string file = path;
    if (const int error = followLinks(file)) return error;
    return replaceFile(file, contents, how);
  }
  struct stat target {};
  if (::fstat(found.fd, &target) != 0) return errno;
  if (S_ISDIR(target.st_mode)) return EISDIR;
  if (!S_ISREG(target.st_mode)) return writeInPlace(found.fd, contents);
  // Replaced where it lies, past any link, so that a link stays one.
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return errno;
  return replaceFile(real, contents, how, &target);
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace files
