// The temporary files a writer left beside a user's file when it died (base/tempname.h): removed at the
// next start. A temporary that a live writer holds (this program, auralith-cli, another session) is locked
// and stays; only regular files named exactly ".auralith-XXXXXX-<name>" (check letters included) are looked
// at, and a symbolic link of that name is never followed nor removed.
//
// Before them, the operations of several steps that a stop interrupted (base/intent.h) are finished or
// undone: recoverAtStart(), for the window and for auralith-cli alike.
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

// What the start of a program did about interrupted operations: the French text for the user (empty when
// there was nothing to do), and whether a file could not be given a real name.
struct StartRecovery {
    QString text;
    bool problem = false;
};
// Finishes or undoes the interrupted operations that no live program holds, then removes the temporaries
// of their records' directory.
StartRecovery recoverAtStart();

} // namespace au
