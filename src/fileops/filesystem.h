// The file system calls under every change of a media file: a rename that never replaces a file, a move
// that copies across file systems, a copy that replaces its target only once the new content is whole,
// and the identity of two paths. Each returns 0 or an errno value; callers turn it into the old numbers.
//
// Copies are written to a hidden temporary file in the target's directory, named
// ".auralith-XXXXXX-<name>" like every temporary of the program (base/tempname.h) and locked until it is
// renamed, synced, checked for size, given the source's mode and dates, then renamed to the target. A
// copy stopped by a crash or a kill leaves at most such a file; listings skip it (hidden) and
// removeOwnTemporaries() clears a directory of those that no live writer holds.
#pragma once
#include <QString>

namespace au::fs {

// Returned by moveFile() when the source could not be removed after a copy across file systems: the
// copy was removed again, the source stays.
constexpr int kSourceNotRemoved = -7;

// Same device and inode (both must exist). Symbolic links are followed.
bool sameFile(const QString &a, const QString &b);

// rename(2) that fails with EEXIST instead of replacing `to`; where the file system does not know the
// flag, a second link and the removal of the first name, which never replace a file either.
int renameNoReplace(const QString &from, const QString &to);

// Copies `source` to `target`. With `replace` an existing target is replaced in one rename once the
// copy is complete (until then it stays as it was); without it an existing target gives EEXIST.
int copyFile(const QString &source, const QString &target, bool replace);

// Moves `source` to `target`: one rename on the same file system; across file systems a copy as
// copyFile(), then the source is removed (kSourceNotRemoved when it cannot be: the copy goes again).
int moveFile(const QString &source, const QString &target, bool replace);

// Syncs a directory so that a rename in it reaches the disk. 0 where the file system cannot sync one.
int syncDirectory(const QString &dir);

// A name of our temporary files (see above).
bool isOwnTemporaryName(const QString &fileName);
// Removes our temporary files that no writer holds from a directory (not its subdirectories); returns
// how many went.
int removeOwnTemporaries(const QString &dir);

} // namespace au::fs
