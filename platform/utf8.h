// Repair of ill-formed UTF-8, as the platform's own text conversions do it. Shared by the
// world loader and by the programs' argument list.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces each ill-formed UTF-8 sequence by U+FFFD, one per maximal subpart.
std::string mendUtf8(std::string_view bytes);

}  // namespace platform
