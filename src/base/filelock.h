// The advisory lock that every read-modify-write of a file shared between programs takes (the profile
// file, playlists, the now-playing file, the profile table, the saved branches, INI files): the holder
// reads the file again under the lock and writes its change on what it read, so that two writers at once
// both keep their change.
//
// The lock is flock(LOCK_EX) on the directory that holds the file. Never on the file itself (a rewrite
// replaces it by a rename, so a second writer would lock the old file), and never on a lock file of its
// own: nothing is ever created, left behind after a kill, or swept in the user's directories. Every file
// of one directory shares the lock; each holder keeps it for one read and one write only.
// Within one process the same directory may be locked again while held (a count is kept), so that a
// writer may call another that locks too.
#pragma once
#include <QString>

namespace au {

class FileLock {
public:
    // Locks the directory of `path` (a symbolic link is followed to the file it names, as the rewrite
    // does), waiting at most `waitMs` for another holder to let go.
    explicit FileLock(const QString &path, int waitMs = 20000);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // False when another program held the lock for the whole wait: `error()` is then 70 (the file is
    // in use). A directory that cannot be opened or a file system without locks leaves the writer to go
    // on without the lock (its write meets the same error, or there is no other way): locked() is true.
    bool locked() const { return m_error == 0; }
    int error() const { return m_error; }
    // Lets go before the end of the scope (before a box is shown, say).
    void release();

private:
    QString m_key;
    int m_error = 0;
    bool m_held = false;
};

} // namespace au
