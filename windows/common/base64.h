// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#pragma once

#include <cstddef>
#include <string>

namespace wintools {

std::string Base64Encode(const unsigned char* bytes, std::size_t length);

}  // namespace wintools
