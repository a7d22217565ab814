// The bytes of a memory stream as base64. Windows-only.
#pragma once

#include <windows.h>
// After windows.h:
#include <objidl.h>

#include <string>

namespace wintools::icon_extract {

// Base64 of the stream's own bytes (its size as the stream reports it), not of its whole memory
// block, which may be longer than what was written into it. Empty text on any failure.
std::string StreamToBase64(IStream* stream);

}  // namespace wintools::icon_extract
