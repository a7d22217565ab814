#include "audio/common/standard_error.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace audio {

void writeError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void writeErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  writeError(line);
}

}  // namespace audio
