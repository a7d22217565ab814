// An output file written whole or not at all (a device or pipe: written in place), for the
// programs that write a file the host reads (the text dumps' documents, processAudioTap's debug
// recording).
#pragma once

#include <string>
#include <string_view>

namespace files {

// How the new file is made.
struct Replacement {
  // Readable by its owner only (mode 0600, whatever the umask and whatever file it replaces), or
  // else as below.
  bool ownerOnly = false;
  // Synced before the rename, so that after a crash the path holds the old file or the whole new
  // one. Left out where a wait for the disk would hold up a stream.
  bool synced = true;
  // The path is taken for what it leads to (below). Off for a fixed name in a folder that others
  // write to (the desktop's /tmp): what stands at the path, a link or FIFO someone planted there
  // too, is never followed or opened, nor its owner or mode taken. It is replaced by the new file,
  // or, where another user planted it in a sticky folder, left as it is (the rename fails: EPERM).
  bool followed = true;
};

// Writes `contents` to `path`. What happens depends on what the path names, links followed
// (unless `followed` is off: then as for a regular file):
// - /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N: written through that descriptor of
//   the process, as a shell's own redirections are (appended, or at its position); nothing is
//   made, replaced or renamed. One that is not open or is open read-only (standard output closed
//   at start, which runMain holds read-only): EBADF.
// - nothing yet, or a regular file: replaced so that a reader sees the old file or the whole new
//   one, never part of it. A temporary file of an unpredictable name is created exclusively
//   (O_EXCL, mode 0600) in the file's folder, filled, given its mode, and renamed over the file:
//   a new file's mode under the umask the process started with, or the replaced file's permission
//   bits (never set-user-ID or set-group-ID) and, where the process may give them, its owner and
//   group (else its group alone). A hard link to the old file keeps the old content. In a folder
//   the process may not write: EACCES. On any failure the temporary file is removed and the file
//   is left as it was.
// - a symbolic link (or a chain of them, or one to a file not made yet; a relative target is read
//   from the link's own folder): the file it leads to is replaced so, in that file's folder; the
//   link stays.
// - a character or block device, a FIFO or a socket (a named pipe, a terminal): opened through
//   what was found at the path, so that nothing put there since is written, and written in place,
//   whole; nothing is made or renamed. A socket cannot be opened (ENXIO).
// - a folder: EISDIR, as is a path ending in '/'. An empty path: ENOENT.
// Returns 0, or the error number of the step that failed. Throws what a program::PutBack for the
// temporary file throws: std::length_error when 16 changes stand already, std::system_error when
// the program's first change cannot make the thread and pipe that take its ending signals.
int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how = {});

// The system's description of an error number ("No such file or directory").
std::string describeError(int error);

}  // namespace files
