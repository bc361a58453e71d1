// The one form of every temporary file the program makes beside a user's file (a rewrite of a settings
// file, a playlist or a tag, a copy or move of a media file): ".auralith-XXXXXX-<name>", six letters or
// digits, then the target's name cut to fit a file name. The first three letters are drawn at random, the
// last three are a check of those and of the name, so that a user's file that merely looks like it
// (".auralith-notes1-journal.txt") is not taken for one of ours. A writer holds flock(LOCK_EX) on its temporary
// from its creation until it is renamed or removed; a temporary that nobody holds was left by a writer that
// died, and the next start of the program removes it (fileops/cleanup.h).
#pragma once
#include <QByteArray>
#include <QString>

namespace au {

// A fresh name for a temporary of `targetName` (a file name, not a path), at most 255 bytes long.
QString ownTemporaryName(const QString &targetName);
// True for names of exactly that form, check letters included.
bool isOwnTemporaryName(const QString &fileName);

// `name` + `suffix` when that fits in a file name (255 bytes); else `name` cut, "~", eight hexadecimal
// digits that tell the whole name, then `suffix`: the same name for the same arguments, within the limit.
// The names a file takes for the time of an operation ("<name>.BPY_REN", the tag save's backup
// "<name>.RenTmp") are made here.
QString nameWithSuffix(const QString &name, const QString &suffix);
// `text` without its last characters until its UTF-8 form is at most `bytes` long (a pair of surrogates
// is never split).
QString cutToBytes(const QString &text, int bytes);

// A temporary file beside its target: created exclusively in `dir`, locked, then checked to be still under
// its name (a cleaner may have taken a name between its creation and the lock: another name is tried).
// `fd` is the descriptor to write (O_WRONLY); the lock is held by a second, read-only descriptor, so that
// the write descriptor can be closed and its close checked before the rename while the lock stays.
class OwnTemporary {
public:
    OwnTemporary() = default;
    ~OwnTemporary();                          // releases the lock and removes a file still there
    OwnTemporary(const OwnTemporary &) = delete;
    OwnTemporary &operator=(const OwnTemporary &) = delete;

    // 0 or an errno value. `mode` as for open(2) (the umask applies).
    int create(const QString &dir, const QString &targetName, unsigned mode);
    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    // Closes the write descriptor: 0 or the errno of close (the descriptor is released all the same).
    int closeWrite();
    // The file got its final name: nothing to remove any more, the lock is released.
    void renamed();
    // Removes the file (still locked), then releases the lock.
    void discard();

private:
    int m_fd = -1;
    int m_lock = -1;
    QByteArray m_path;
};

} // namespace au
