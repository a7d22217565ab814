#include "shared/files/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include "shared/program/ending.h"
#include "shared/program/output.h"
#include "shared/program/run_main.h"

namespace files {

namespace {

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

// The file of a descriptor by path, for the calls that refuse a descriptor that opens nothing
// (O_PATH): the extended attributes, the access check.
std::string pathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the user may write the file found, as the system decides (its ACL too; root may): a file
// the user may not write is not replaced, as a shell's '>' does not write it.
int mayWrite(int found) { return ::faccessat(AT_FDCWD, pathOf(found).c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno; }

constexpr const char* kAcl = "system.posix_acl_access";

// A list or value of extended attributes, read whole: `read(buffer, size)` is asked for the size
// first, and again when the value grew meanwhile (ERANGE). Returns 0 or the error number.
template <typename Read>
int readWhole(std::string& out, Read read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return errno;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

// What becomes of an extended attribute of the replaced file. The ACL and the user's own
// attributes come along, or nothing is replaced; the system's others (security.*, trusted.*) where
// the system lets them be set. Never a file capability, a privilege as a set-user-ID bit is, nor a
// measure of the old content (IMA, EVM).
enum class Carried { never, required, wherePossible };

Carried carried(std::string_view name) {
  if (name == "security.capability" || name == "security.ima" || name == "security.evm") return Carried::never;
  if (name == kAcl || name.starts_with("user.")) return Carried::required;
  return Carried::wherePossible;
}

// The replaced file's extended attributes onto the new one, its ACL last: the user's attributes
// can be set only while the owner may write the file. A new file in a folder with a default ACL
// got an ACL of its own, which goes where the old file had none.
int carryAttributes(int fd, int found) {
  const std::string old = pathOf(found);
  std::string names;
  if (const int error = readWhole(names, [&](char* b, std::size_t n) { return ::listxattr(old.c_str(), b, n); }))
    if (error != ENOTSUP) return error;  // else a file system without them
  bool hasAcl = false;
  std::string acl;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const std::string name = names.c_str() + at;
    const Carried how = carried(name);
    if (how == Carried::never) continue;
    std::string value;
    int error = readWhole(value, [&](char* b, std::size_t n) { return ::getxattr(old.c_str(), name.c_str(), b, n); });
    if (error == ENODATA) continue;  // removed since it was listed
    if (error == 0 && name == kAcl) {
      hasAcl = true;
      acl = std::move(value);
      continue;
    }
    if (error == 0 && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) error = errno;
    if (error != 0 && how == Carried::required) return error;
  }
  if (hasAcl) return ::fsetxattr(fd, kAcl, acl.data(), acl.size(), 0) == 0 ? 0 : errno;
  return ::fremovexattr(fd, kAcl) == 0 || errno == ENODATA || errno == ENOTSUP ? 0 : errno;
}

// The new file takes the replaced file's owner where this process may give it (owner and group,
// else the group alone; a refusal leaves it ours), its extended attributes and ACL, then its
// permission bits: a change of owner clears mode bits, and a set-user-ID or set-group-ID bit is
// never carried onto a new file. Until then it is writable by its owner alone, as the user's
// attributes need, and readable by nobody.
int takeOver(int fd, const struct stat& replaced, int found) {
  if (::fchmod(fd, S_IWUSR) != 0) return errno;
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  if (const int error = carryAttributes(fd, found)) return error;
  return ::fchmod(fd, replaced.st_mode & 0777) == 0 ? 0 : errno;
}

// Six letters or digits that nobody can foresee, added to a temporary file's name. Returns 0 or
// the error number.
int addRandomName(std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  for (std::size_t got = 0; got < sizeof bytes;) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  for (const unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
  return 0;
}

// A regular file, new or not (`replaced`: what it was, found through `found`, when its owner,
// attributes and mode are taken): a temporary beside it, filled and renamed over it.
int replaceFile(const std::string& path, std::string_view contents, Replacement how,
                const struct stat* replaced = nullptr, int found = -1) {
  const std::size_t start = nameStart(path);
  // Named after the target, cut so that a target name of any allowed length leaves room.
  const std::string stem = path.substr(0, start) + "." + path.substr(start, 64) + ".";
  // A new file is made as a plain create makes it: the system applies the umask, or the folder's
  // default ACL. One that replaces a file is readable by nobody until it has what that file had.
  const mode_t mode = how.ownerOnly ? S_IRUSR | S_IWUSR : replaced != nullptr ? 0 : 0666;
  std::string temporary;
  // From its making to its rename or removal the temporary is a change of ours: any end meanwhile
  // (an ending signal too) removes it, and none renames it after.
  bool made = false;
  program::PutBack removed([&] {
    if (made) ::unlink(temporary.c_str());
  });
  int fd = -1;
  if (const int error = removed.change([&] {
        // Made exclusively, under another name while one is taken.
        for (int tries = 0; tries < 100; ++tries) {
          std::string name = stem;
          if (const int failed = addRandomName(name)) return failed;
          temporary = std::move(name);
          fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
          made = fd >= 0;
          if (made) return 0;
          if (errno != EEXIST) return errno;
        }
        return EEXIST;
      }))
    return error;

  int error = program::writeAll(fd, contents) ? 0 : errno;
  if (error == 0 && how.ownerOnly) {
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) error = errno;  // whatever the umask took
  } else if (error == 0 && replaced != nullptr) {
    error = takeOver(fd, *replaced, found);
  }
  if (error == 0 && how.synced && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  removed.change([&] {
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    made = false;
  });
  return error;
}

// A fixed name in a folder others write to: what stands there is replaced, never followed or
// opened, nor its owner or mode taken; only a regular file the user may not write is left as it is.
int replaceUnfollowed(const std::string& path, std::string_view contents, Replacement how) {
  const Descriptor found{::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
  struct stat standing {};
  if (found.fd >= 0 && ::fstat(found.fd, &standing) == 0 && S_ISREG(standing.st_mode))
    if (const int error = mayWrite(found.fd)) return error;
  return replaceFile(path, contents, how);
}

// Written through the descriptor itself, as a shell writes to its redirections: appended or at its
// position, so that what was written through it before and after stays. Its link followed to the
// file and replaced would lose both. A descriptor open for reading only (standard input) is not
// written, nor one the host left closed, which runMain holds on /dev/null.
int writeThrough(int fd, std::string_view contents) {
  if (program::closedAtStart(fd)) return EBADF;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
  return program::writeAll(fd, contents) ? 0 : errno;
}

// A device, FIFO or socket, opened through the descriptor that found it (the same inode, whatever
// has been put at the path since) and written where it is: a file renamed over it would take its
// place. A socket cannot be opened (ENXIO).
int writeInPlace(int found, std::string_view contents) {
  const int fd = ::open(pathOf(found).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = program::writeAll(fd, contents) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A path whose last name is empty, "." or ".." names a folder, never a file to make.
bool namesAFolder(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(nameStart(path));
  return name.empty() || name == "." || name == "..";
}

// Whether `folder` (its links expanded) is this process's folder of descriptors in a procfs:
// <procfs>/<pid>/fd or <procfs>/<pid>/task/<tid>/fd, where <pid> is what that procfs's "self"
// reads as. Each of its names is then one of the process's descriptors, open or not.
bool isOwnDescriptorFolder(const std::string& folder) {
  if (!folder.ends_with("/fd")) return false;
  struct statfs system {};
  if (::statfs(folder.c_str(), &system) != 0 || system.f_type != PROC_SUPER_MAGIC) return false;
  std::string process = folder.substr(0, folder.size() - 3);
  if (const std::size_t thread = process.rfind('/');
      thread != std::string::npos && std::string_view(process).substr(0, thread).ends_with("/task"))
    process.resize(thread - 5);
  const std::size_t slash = process.rfind('/');
  if (slash == std::string::npos) return false;
  char self[32];
  const ssize_t length = ::readlink((process.substr(0, slash) + "/self").c_str(), self, sizeof self);
  return length > 0 && std::string_view(self, static_cast<std::size_t>(length)) == process.substr(slash + 1);
}

// The descriptor a name in a descriptor folder stands for, or -1 for a name that is none (as the
// system reads it: decimal, without a leading zero).
int descriptorNumber(std::string_view name) {
  if (name.empty() || name[0] < '0' || name[0] > '9' || (name[0] == '0' && name.size() > 1)) return -1;
  int fd = -1;
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(name.data(), last, fd);
  return error == std::errc() && end == last ? fd : -1;
}

// What a followed path names: one of this process's descriptors, or else the file `path` (every
// link expanded; its last name may not exist yet).
struct Resolved {
  int descriptor = -1;
  std::string path;
};

// Walks the path name by name as the system does, from the working folder when it is relative:
// each link expanded where it stands (a relative target read from the link's own folder), ".."
// taken after the links before it, at most 40 links. A name in this process's own descriptor
// folder is that descriptor, however it was reached (/dev/stdout, /dev/fd/../fd/1,
// /proc/thread-self/fd/1, a link of the user's to any of them), also where nothing is open under
// it. Returns 0 or the error number.
int resolve(const std::string& path, Resolved& out) {
  std::string resolved;  // absolute, without a final '/': "" is the root
  if (!path.starts_with('/')) {
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr) return errno;
    if (std::strcmp(folder, "/") != 0) resolved = folder;
  }
  std::string rest = path;  // the names still to walk, each after a '/'
  for (int links = 0;;) {
    const std::size_t begin = rest.find_first_not_of('/');
    if (begin == std::string::npos) break;
    const std::size_t end = std::min(rest.find('/', begin), rest.size());
    const std::string name = rest.substr(begin, end - begin);
    rest.erase(0, end);
    if (name == ".") continue;
    if (name == "..") {
      resolved.resize(std::min(resolved.rfind('/'), resolved.size()));
      continue;
    }
    const bool last = rest.find_first_not_of('/') == std::string::npos;
    // A '/' after the last name: it must be a folder.
    const bool folderAfter = last && !rest.empty();
    if (last && !folderAfter && isOwnDescriptorFolder(resolved)) {
      out.descriptor = descriptorNumber(name);
      return out.descriptor >= 0 ? 0 : ENOENT;
    }
    std::string next = resolved + "/" + name;
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT || !last) return errno;
      if (folderAfter) return EISDIR;
      out.path = std::move(next);  // a new file
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = std::move(next);
      continue;
    }
    if (++links > 40) return ELOOP;  // the system's own limit
    char target[PATH_MAX];
    const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == sizeof target) return ENAMETOOLONG;
    if (target[0] == '/') resolved.clear();
    rest = "/" + std::string(target, static_cast<std::size_t>(length)) + rest;
  }
  out.path = resolved.empty() ? "/" : resolved;
  return 0;
}

}  // namespace

int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how) {
  // An empty path or one naming a folder has no file name to create.
  if (path.empty()) return ENOENT;
  if (namesAFolder(path)) return EISDIR;
  if (!how.followed) return replaceUnfollowed(path, contents, how);
  Resolved named;
  if (const int error = resolve(path, named)) return error;
  if (named.descriptor >= 0) return writeThrough(named.descriptor, contents);

  // Found through a descriptor that opens nothing (O_PATH), and decided by what it found: a regular
  // file is never opened for writing, which would need a right the rename does not need and tell
  // whoever watches the file that it was written. The system follows the path itself, so that a
  // link of another process's descriptors leads to the pipe or device it holds.
  const Descriptor found{::open(path.c_str(), O_PATH | O_CLOEXEC)};
  if (found.fd < 0) return errno == ENOENT ? replaceFile(named.path, contents, how) : errno;
  struct stat target {};
  if (::fstat(found.fd, &target) != 0) return errno;
  if (S_ISDIR(target.st_mode)) return EISDIR;
  if (!S_ISREG(target.st_mode)) return writeInPlace(found.fd, contents);
  if (const int error = mayWrite(found.fd)) return error;
  // Replaced where it lies, past any link, so that a link stays one.
  return replaceFile(named.path, contents, how, &target, found.fd);
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace files
