// Console output of the Windows tools. Windows-only: include from the programs' mains.
#pragma once

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string_view>

namespace wintools {

// Lines end in a bare line feed: the streams are switched out of text mode, which would write a
// carriage return before each.
inline void useBinaryConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Writes one finished line and flushes it, so the reader has it at once.
inline void writeLine(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace wintools
