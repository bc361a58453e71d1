/*
 * Removes leftover temporary files of this program from media directories, their album
 * subdirectories and the intent directory. Each directory is read with opendir, and each dot-named
 * entry recognised as one of ours goes through removeIfStale, which deletes it only when a
 * non-blocking exclusive lock succeeds, meaning no live writer holds it. At start, recoverAtStart
 * first lets the intent log restore interrupted operations, then sweeps the intent directory and
 * builds the message for the user.
 */
#include "fileops/cleanup.h"

#include "base/intent.h"
#include "base/paths.h"
#include "base/tempname.h"
#include "config/albumname.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

enum class Verdict { Removed, Held, Kept };

// A temporary of ours is removed only while nobody holds it: the lock taken here without waiting fails
// as long as its writer lives. Opened without following a link, and removed only when the name still
// holds the file locked.
Verdict removeIfStale(int dirFd, const char *name)
{
    // O_NONBLOCK keeps the open from waiting on a special file such as a FIFO; O_NOFOLLOW refuses
    // a link.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Verdict::Kept; // a link (ELOOP), gone meanwhile, or not ours to read
    struct stat st {};
    Verdict verdict = Verdict::Kept;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK means another process still holds the lock, counted as held; any other
            // lock error just keeps the file.
            verdict = errno == EWOULDBLOCK ? Verdict::Held : Verdict::Kept;
        } else {
            struct stat named {};
            // The name is removed only while it still refers to the same device and inode as the
            // locked descriptor, so a file put under that name meanwhile stays.
            if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev
                && named.st_ino == st.st_ino && ::unlinkat(dirFd, name, 0) == 0)
                verdict = Verdict::Removed;
        }
    }
    ::close(fd); // releases the lock, after the removal
    return verdict;
}

} // namespace

TemporarySweep removeStaleTemporaries(const QString &dir, bool listSubdirs)
{
    TemporarySweep out;
    if (dir.isEmpty())
        return out;
    const QString base = withSlash(dir);
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(QFile::encodeName(base).constData()), &::closedir);
    if (!d)
        return out;
    const int dirFd = ::dirfd(d.get());
    while (const dirent *e = ::readdir(d.get())) {
        // Names without a leading dot are never removed; they are only examined as possible
        // subdirectories when listing was asked for.
        if (e->d_name[0] != '.') {
            if (!listSubdirs)
                continue;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                // The listing follows a linked directory: so does the set of album directories.
                struct stat st {};
                // fstatat without AT_SYMLINK_NOFOLLOW resolves the link, so a link to a directory
                // is listed as a subdirectory.
                type = ::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                out.subdirs << base + QFile::decodeName(e->d_name) + u'/';
            continue;
        }
        if (!isOwnTemporaryName(QFile::decodeName(e->d_name)))
            continue;
        switch (removeIfStale(dirFd, e->d_name)) {
        case Verdict::Removed: ++out.removed; break;
        case Verdict::Held: ++out.held; break;
        case Verdict::Kept: break;
        }
    }
    return out;
}

int removeStaleTemporariesAtStart(const QStringList &mediaDirs, bool albumDirs, const QStringList &otherDirs)
{
    QSet<QString> done;
    int removed = 0;
    // The set holds each directory with its trailing slash, so a directory named twice, even once
    // as media and once among the others, is swept only once. Held counts are dropped; only
    // removals are summed.
    const auto sweep = [&](const QString &dir, bool listSubdirs) {
        TemporarySweep s;
        const QString d = withSlash(dir);
        if (d.isEmpty() || done.contains(d))
            return s;
        done.insert(d);
        s = removeStaleTemporaries(d, listSubdirs);
        removed += s.removed;
        return s;
    };
    for (const QString &dir : mediaDirs) {
        const TemporarySweep s = sweep(dir, albumDirs);
        for (const QString &sub : s.subdirs)
            if (isAlbumDirectory(sub))
                sweep(sub, false);
    }
    for (const QString &dir : otherDirs)
        sweep(dir, false);
    return removed;
}

StartRecovery recoverAtStart()
{
    StartRecovery out;
    const IntentRecovery r = recoverInterruptedOperations();
    // The intent directory is swept after recovery, and its counts are not used.
    removeStaleTemporaries(intentDirectory());
    // Without recovered lines no text is built and the default result is returned.
    if (r.lines.isEmpty())
        return out;
    out.problem = r.problem;
    out.text = QStringLiteral("Des opérations sur vos fichiers ont été interrompues (programme arrêté en cours de route).\n")
               + (r.problem ? QStringLiteral("Certains fichiers n'ont pas pu être remis en place :\n")
                            : QStringLiteral("Chaque fichier a été remis sous un vrai nom :\n"))
               + r.lines.join(u'\n');
    return out;
}

} // namespace au
