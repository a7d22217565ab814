#include "shared/program/output.h"

#include <cerrno>
#include <cstdio>

namespace program {

namespace {

int firstError = 0;

void remember(int error) {
  if (firstError == 0) firstError = error != 0 ? error : EIO;
}

}  // namespace

void writeStdout(std::string_view bytes) {
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) remember(errno);
  errno = 0;
  if (std::fflush(stdout) != 0) remember(errno);
}

int stdoutWriteError() { return firstError; }

}  // namespace program
