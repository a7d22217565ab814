// What the text dumps share: the separator that joins their text lines into one JSON string, and
// the output file, written whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace probes {

// Space, backslash, the letter n, space: not a line break; a JSON reader gets these four
// characters back.
inline constexpr std::string_view kLineSeparator = " \\n ";

// Writes `contents` to `path` so that a reader of the path sees the old file or the whole new
// one, never part of it: a temporary file of an unpredictable name is created exclusively
// (O_EXCL, mode 0600) in the target's folder, filled, synced, given the mode a new file gets
// under the umask, and renamed over the target. On any failure the temporary file is removed and
// the target is left as it was. Returns 0, or the error number of the step that failed.
int writeFileAtomically(const std::string& path, std::string_view contents);

// The system's description of an error number ("No such file or directory").
std::string describeError(int error);

}  // namespace probes
