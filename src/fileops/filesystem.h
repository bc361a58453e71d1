// The file system calls under every change of a media file: a rename that never replaces a file, a move
// that copies across file systems, a copy that replaces its target only once the new content is whole,
// and the identity of two paths. Each returns 0 or an errno value; callers turn it into the old numbers.
// None goes through another user's symbolic link in a shared sticky folder (EACCES, base/linkrule.h): a
// rename or a move takes such a link itself, a copy (or a move across file systems, which copies) that
// would read through it is refused, and so is any path whose directories lead through one.
//
// Copies are written to a hidden temporary file in the target's directory, named
// ".auralith-XXXXXX-<name>" like every temporary of the program (base/tempname.h) and locked until it is
// renamed, synced, checked for size, given the source's mode and dates, then renamed to the target. A
// copy stopped by a crash or a kill leaves at most such a file; listings skip it (hidden) and
// removeOwnTemporaries() clears a directory of those that no live writer holds.
#pragma once
#include <QString>

#include <functional>

namespace au::fs {

// Returned by moveFile() across file systems when the source could not be removed once its copy stood
// in place: both stay, the source and its whole copy (nothing is undone by deleting).
constexpr int kSourceNotRemoved = -7;
// Returned by moveFile() across file systems when the source changed or its name was given to another
// file while it was copied: the copy went again, nothing changed (the old target stays too).
constexpr int kSourceChanged = -10;
// Returned by moveFile() across file systems when the source changed, or its name was given to another
// file, after the copy took its place: that file is not removed, both stay.
constexpr int kSourceReplaced = -11;

// Same device and inode (both must exist). Symbolic links are followed.
bool sameFile(const QString &a, const QString &b);

// rename(2) that fails with EEXIST instead of replacing `to`; where the file system does not know the
// flag, a second link and the removal of the first name, which never replace a file either.
int renameNoReplace(const QString &from, const QString &to);

// Copies `source` to `target`. With `replace` an existing target is replaced in one rename once the
// copy is complete (until then it stays as it was); without it an existing target gives EEXIST.
int copyFile(const QString &source, const QString &target, bool replace);

// Moves `source` to `target`: one rename on the same file system; across file systems a copy as
// copyFile(), then the source is removed when its name still names the file copied (kSourceChanged,
// kSourceReplaced, kSourceNotRemoved above; a source gone meanwhile leaves the copy, and 0).
int moveFile(const QString &source, const QString &target, bool replace);

// The moments of a move across file systems, for the tests that change the source at each of them.
enum class MoveStage { Copied, InPlace };
std::function<void(MoveStage)> &moveStageHook();

// Syncs a directory so that a rename in it reaches the disk. 0 where the file system cannot sync one.
int syncDirectory(const QString &dir);

// A name of our temporary files (see above).
bool isOwnTemporaryName(const QString &fileName);
// Removes our temporary files that no writer holds from a directory (not its subdirectories); returns
// how many went.
int removeOwnTemporaries(const QString &dir);

} // namespace au::fs
