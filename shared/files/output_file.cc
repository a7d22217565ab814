#include "shared/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shared/program/output.h"

namespace files {

namespace {

// The mode an ordinary new file gets: 0666 less the umask. The umask can only be read by
// setting it; the programs that ask are single-threaded.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how) {
  // An empty path or one naming a folder has no file name to create.
  if (path.empty()) return ENOENT;
  if (path.back() == '/') return EISDIR;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  // Named after the target, cut so that a target name of any allowed length leaves room.
  std::string temporary = folder + "." + name.substr(0, 64) + ".XXXXXX";
  // mkostemp creates the file exclusively with mode 0600, whatever the umask.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;

  int error = 0;
  if (!program::writeAll(fd, contents) || (!how.ownerOnly && ::fchmod(fd, newFileMode()) != 0) ||
      (how.synced && ::fsync(fd) != 0))
    error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace files
