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
  // too, is never followed or opened, nor its owner, mode or attributes taken. It is replaced by
  // the new file as a new file is made, or left as it is: a regular file the user may not write
  // (EACCES), or one another user planted in a sticky folder (the rename fails: EPERM).
  bool followed = true;
};

// Writes `contents` to `path`. What happens depends on what the path names, links followed
// (unless `followed` is off: then as for a regular file or nothing yet):
// - one of the process's own descriptors, by any name that the system resolves to an entry of the
//   process's descriptor folder in procfs (<procfs>/<pid>/fd/N or <procfs>/<pid>/task/<tid>/fd/N,
//   <pid> this process): /dev/stdout, /dev/stdin, /dev/fd/N, /proc/self/fd/N,
//   /proc/thread-self/fd/N, /dev//stdout, /dev/fd/../fd/1, a path relative to the working folder,
//   a link (or a chain of them) to any of these. Written through that descriptor, as a shell's own
//   redirections are (appended, or at its position); nothing is made, replaced or renamed. One that
//   is not open, is open for reading only (standard input) or was closed when the program started
//   (runMain holds it on /dev/null): EBADF. Another process's descriptors are none of these: its
//   /proc/<pid>/fd/N is taken for what it leads to, as below.
// - nothing yet: a new file, written through a temporary renamed into place as below, and made as
//   a plain create (O_CREAT, mode 0666) makes it there: under the umask, or the folder's default
//   ACL where it has one.
// - a regular file: replaced so that a reader sees the old file or the whole new one, never part
//   of it, when the user may write it (as the system decides, its ACL too; root may), else left as
//   it is: EACCES. A temporary file of an unpredictable name is created exclusively in the file's
//   folder, readable by nobody, filled, given what the replaced file had, and renamed over it: its
//   owner and group where the process may give them (else its group alone), its extended
//   attributes (the user's, user.*, always; the system's, security.* and trusted.*, where the
//   system lets them be set; never a file capability or a measure of the old content:
//   security.capability, security.ima, security.evm), its ACL, and none where it had none (the
//   folder's default ACL gives the temporary one), and its permission bits (never set-user-ID or
//   set-group-ID). An ACL or user attribute that cannot be read or set: that error. A hard link to
//   the old file keeps the old content. In a folder the process may not write: EACCES. On any
//   failure the temporary file is removed and the file is left as it was.
// - a symbolic link (or a chain of them, or one to a file not made yet; a relative target is read
//   from the link's own folder): the file it leads to is replaced so, in that file's folder; the
//   link stays.
// - a character or block device, a FIFO or a socket (a named pipe, a terminal): opened through
//   what was found at the path, so that nothing put there since is written, and written in place,
//   whole; nothing is made or renamed. A socket cannot be opened (ENXIO).
// - a folder: EISDIR, as is a path whose last name is empty (it ends in '/'), "." or "..". An
//   empty path: ENOENT. More than 40 links on the way: ELOOP.
// Returns 0, or the error number of the step that failed. Throws what a program::PutBack for the
// temporary file throws: std::length_error when 16 changes stand already, std::system_error when
// the program's first change cannot make the thread and pipe that take its ending signals.
int writeFileAtomically(const std::string& path, std::string_view contents, Replacement how = {});

// The system's description of an error number ("No such file or directory").
std::string describeError(int error);

}  // namespace files
