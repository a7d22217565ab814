// An output file written whole or not at all, for the programs that write a file the host reads
// (the text dumps' documents, processAudioTap's debug recording).
#pragma once

#include <string>
#include <string_view>

namespace files {

// How the new file is made.
struct Replacement {
  // Readable by its owner only (mode 0600, whatever the umask), or else the mode a new file gets
  // under the umask.
  bool ownerOnly = false;
  // Synced before the rename, so that after a crash the path holds the old file or the whole new
  // one. Left out where a wait for the disk would hold up a stream.
  bool synced = true;
};

// Writes `contents` to `path` so that a reader of the path sees the old file or the whole new
// one, never part of it: a temporary file of an unpredictable name is created exclusively
// (O_EXCL, mode 0600) in the target's folder, filled, given its mode, and renamed over the
// target (a link at the target is replaced, not followed). On any failure the temporary file is
// removed and the target is left as it was. Returns 0, or the error number of the step that
// failed.
int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how = {});

// The system's description of an error number ("No such file or directory").
std::string describeError(int error);

}  // namespace files
