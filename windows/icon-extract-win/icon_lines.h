// What icon-extract-win prints: the result on standard output, errors on standard error.
#pragma once

#include <string>
#include <string_view>

namespace wintools::icon_extract {

inline constexpr std::string_view kNoPathLine =
    "{\"error\": \"No application path provided. Usage: icon-extract-win.exe <path_to_app>\"}\n";
inline constexpr std::string_view kGdiplusFailedLine = "{\"error\": \"Failed to initialize GDI+.\"}\n";
inline constexpr std::string_view kNoIconLine =
    "{\"error\": \"Failed to extract icon for the given path and could not get default icon.\"}\n";

inline std::string iconLine(std::string_view base64) { return "{\"iconBase64\": \"" + std::string(base64) + "\"}\n"; }

}  // namespace wintools::icon_extract
