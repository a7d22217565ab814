// Runs under Wine (see tests/run_icon_cases): the base64 of a memory stream covers the stream's
// bytes only, also when its memory block has grown past them, as the system's blocks may.
// Prints the base64 text; status 2 when the block could not be made longer.
#include "windows/icon-extract-win/icon_stream.h"

#include <cstdio>

#include "windows/common/console.h"

int main() {
  wintools::useBinaryConsole();
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return 2;
  const char bytes[] = "0123456789";
  ULONG written = 0;
  HGLOBAL block = nullptr;
  if (FAILED(stream->Write(bytes, 10, &written)) || written != 10 || FAILED(GetHGlobalFromStream(stream, &block)) ||
      GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT) != block || GlobalSize(block) <= 10) {
    std::fprintf(stderr, "could not grow the stream's block\n");
    return 2;
  }
  wintools::writeLine(stdout, wintools::icon_extract::StreamToBase64(stream) + "\n");
  stream->Release();
  return 0;
}
