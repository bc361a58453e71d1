// The temporary files a writer left beside a user's file when it died (base/tempname.h): removed at the
// next start. A temporary that a live writer holds (this program, auralith-cli, another session) is locked
// and stays; only regular files named exactly ".auralith-XXXXXX-<name>" are looked at, and a symbolic link
// of that name is never followed nor removed.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

struct TemporarySweep {
    int removed = 0;    // left by writers that died, removed now
    int held = 0;       // held by a live writer, left alone
    QStringList subdirs; // with `listSubdirs`: the visible subdirectories, full paths ending with "/"
};

// One read of `dir` (not of its subdirectories); a missing or unreadable directory gives nothing.
TemporarySweep removeStaleTemporaries(const QString &dir, bool listSubdirs = false);

// The directories whose stale temporaries the start of the program removes, each read once: the media
// directories, with, when `albumDirs` (`Media_View_Path` = 1), those of their first-level subdirectories
// that the listing takes as album directories; then the other directories given (the playlist directory,
// the configuration directories). A directory named twice is read once. Returns how many files went.
int removeStaleTemporariesAtStart(const QStringList &mediaDirs, bool albumDirs, const QStringList &otherDirs);

} // namespace au
