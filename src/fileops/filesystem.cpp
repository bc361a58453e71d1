#include "fileops/filesystem.h"

#include "base/linkrule.h"
#include "base/paths.h"
#include "base/tempname.h"
#include "fileops/cleanup.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au::fs {

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString parentOf(const QString &path)
{
    const QString dir = directoryOf(path);
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and says how it went: Linux releases the descriptor whatever close returns.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            return errno;
        return 0;
    }

private:
    int m_fd;
};

int writeAll(int fd, const char *data, size_t left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0) // nothing taken and no reason given: the device has no room left
            return ENOSPC;
        data += n;
        left -= size_t(n);
    }
    return 0;
}

// Copies the whole content of `in` to `out`; `copied` receives the byte count.
int copyContent(int in, int out, off_t &copied)
{
    copied = 0;
    bool kernelCopy = true;
    for (;;) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 24, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            // File systems and kernels that cannot copy between these two files: the plain loop, from
            // where the kernel stopped.
            if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
            return errno;
        }
        static thread_local char buffer[1 << 16];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int err = writeAll(out, buffer, size_t(n)))
            return err;
        copied += n;
    }
}

int syncFd(int fd)
{
    while (::fsync(fd) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

// Opens a source to copy: `st` receives what it was when opened.
int openSource(const QString &source, Fd &in, struct stat &st)
{
    // The content is read through the source's own link, when it is one.
    if (const int err = checkLinksFollowed(source))
        return err;
    in.reset(::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    if (::fstat(in.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    return 0;
}

// The opened source `in` (as `st` says it was when opened) copied into a new temporary file of `dir`,
// which stays locked in `temp` until commit() (on failure nothing is left on disk).
int copyOpenedToTemporary(const Fd &in, const struct stat &st, const QString &dir, const QString &targetName,
                          OwnTemporary &temp)
{
    if (const int err = temp.create(dir, targetName, 0600))
        return err;
    const int out = temp.fd();
    auto abandon = [&](int err) {
        temp.discard();
        return err;
    };
    off_t copied = 0;
    if (const int err = copyContent(in.get(), out, copied))
        return abandon(err);
    if (const int err = syncFd(out))
        return abandon(err);
    // What reached the file is what the source held: a source that shrank or grew meanwhile is not taken.
    struct stat written {};
    if (::fstat(out, &written) != 0)
        return abandon(errno);
    struct stat now {};
    if (::fstat(in.get(), &now) != 0)
        return abandon(errno);
    if (written.st_size != copied || copied != st.st_size || now.st_size != st.st_size)
        return abandon(EIO);
    // The copy keeps the source's mode and dates; a file system that cannot keep them still gets the file.
    if (::fchmod(out, st.st_mode & 07777) != 0 && errno != EPERM && errno != ENOTSUP)
        return abandon(errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0 && errno != EPERM && errno != ENOTSUP)
        return abandon(errno);
    if (const int err = temp.closeWrite())
        return abandon(err);
    return 0;
}

int copyToTemporary(const QString &source, const QString &dir, const QString &targetName, OwnTemporary &temp)
{
    Fd in;
    struct stat st {};
    if (const int err = openSource(source, in, st))
        return err;
    return copyOpenedToTemporary(in, st, dir, targetName, temp);
}

// The name `path` still names the file opened as `held`, unchanged since (`st`): same device and inode,
// same size and modification time. ENOENT when the name is gone, ESTALE when it names another file or
// the file changed, another errno when it cannot be looked at.
int stillTheSame(const QByteArray &path, const Fd &held, const struct stat &st)
{
    struct stat now {}, opened {};
    if (::stat(path.constData(), &now) != 0)
        return errno;
    if (::fstat(held.get(), &opened) != 0)
        return errno;
    const bool same = now.st_dev == st.st_dev && now.st_ino == st.st_ino && opened.st_size == st.st_size
                      && opened.st_mtim.tv_sec == st.st_mtim.tv_sec && opened.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
    return same ? 0 : ESTALE;
}

// Puts a complete temporary file under the target's name; `renamed` tells whether it got there (the
// sync of the directory may still have failed).
int commit(OwnTemporary &temp, const QString &target, bool replace, bool *renamed = nullptr)
{
    const QByteArray from = temp.path();
    int err = 0;
    if (replace)
        err = ::rename(from.constData(), encoded(target).constData()) == 0 ? 0 : errno;
    else
        err = renameNoReplace(QFile::decodeName(from), target);
    if (renamed)
        *renamed = err == 0;
    if (err) {
        temp.discard();
        return err;
    }
    temp.renamed();
    return syncDirectory(parentOf(target));
}

// A rename takes a link itself, never what it names; the directories on the way to both names are
// followed, so their links must pass the rule of shared folders (base/linkrule.h).
int checkRenamePaths(const QString &from, const QString &to)
{
    if (const int err = checkLinksFollowed(from, false))
        return err;
    return checkLinksFollowed(to, false);
}

} // namespace

std::function<void(MoveStage)> &moveStageHook()
{
    static std::function<void(MoveStage)> hook;
    return hook;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(encoded(a).constData(), &sa) == 0 && ::stat(encoded(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

int renameNoReplace(const QString &from, const QString &to)
{
    if (const int err = checkRenamePaths(from, to))
        return err;
    const QByteArray f = encoded(from), t = encoded(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a second link never replaces a file either.
    if (::link(f.constData(), t.constData()) != 0)
        return errno;
    if (::unlink(f.constData()) != 0) {
        const int err = errno;
        ::unlink(t.constData());
        return err;
    }
    return 0;
}

int copyFile(const QString &source, const QString &target, bool replace)
{
    if (const int err = checkRenamePaths(source, target))
        return err;
    OwnTemporary temp;
    if (const int err = copyToTemporary(source, parentOf(target), fileNameOf(target), temp))
        return err;
    return commit(temp, target, replace);
}

int moveFile(const QString &source, const QString &target, bool replace)
{
    if (const int err = checkRenamePaths(source, target))
        return err;
    const QByteArray from = encoded(source);
    int err = replace ? (::rename(from.constData(), encoded(target).constData()) == 0 ? 0 : errno)
                      : renameNoReplace(source, target);
    if (err == 0) {
        // One rename: whatever reaches the disk, the file stands whole under one of its two names, so a
        // failed sync of a directory loses nothing and the move is done.
        syncDirectory(parentOf(target));
        syncDirectory(parentOf(source));
        return 0;
    }
    if (err != EXDEV)
        return err;

    // Across file systems: the source goes only once its copy is whole, synced and in place, and only
    // when its name still names the file that was copied (held open, so its inode cannot be reused). Past
    // that point nothing is undone by deleting: a source that cannot be removed, or that was replaced
    // meanwhile, stays beside the copy, and a source already gone leaves the copy as the file.
    if (::access(encoded(parentOf(source)).constData(), W_OK | X_OK) != 0)
        return errno;
    Fd in;
    struct stat st {};
    if ((err = openSource(source, in, st)))
        return err;
    OwnTemporary temp;
    if ((err = copyOpenedToTemporary(in, st, parentOf(target), fileNameOf(target), temp)))
        return err;
    if (moveStageHook())
        moveStageHook()(MoveStage::Copied);
    // Changed or replaced while it was copied: the copy is not that file, it goes and nothing changed.
    err = stillTheSame(from, in, st);
    if (err != 0 && err != ENOENT) {
        temp.discard();
        return err == ESTALE ? kSourceChanged : err;
    }
    // A copy that reached its name but not the disk for certain (its directory's sync failed) stays
    // beside the source: the move failed, the source is not removed.
    if ((err = commit(temp, target, replace)))
        return err;
    if (moveStageHook())
        moveStageHook()(MoveStage::InPlace);
    err = stillTheSame(from, in, st);
    if (err == ENOENT)
        return 0; // gone meanwhile: the copy is the file now
    if (err == ESTALE)
        return kSourceReplaced;
    if (err != 0 || ::unlink(from.constData()) != 0)
        return kSourceNotRemoved;
    return syncDirectory(parentOf(source));
}

int syncDirectory(const QString &dir)
{
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0; // a directory that cannot be opened for reading cannot be synced either
    int err = syncFd(fd);
    ::close(fd);
    if (err == EINVAL || err == ENOTSUP)
        err = 0;
    return err;
}

bool isOwnTemporaryName(const QString &fileName) { return au::isOwnTemporaryName(fileName); }

int removeOwnTemporaries(const QString &dir) { return removeStaleTemporaries(dir).removed; }

} // namespace au::fs
