#include "base/fileinuse.h"

#include "base/errors.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

bool allDigits(const char *s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// True when a descriptor of process `pid` (a directory under /proc) names the file dev/ino.
bool processHolds(int procFd, const char *pid, dev_t dev, ino_t ino)
{
    char fdDir[300];
    snprintf(fdDir, sizeof fdDir, "%s/fd", pid);
    const int dirFd = openat(procFd, fdDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false; // gone, or not ours to look at
    DIR *dir = fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool found = false;
    while (const dirent *e = readdir(dir)) {
        if (!allDigits(e->d_name))
            continue;
        struct stat st;
        // fstatat follows the link to the open file itself, so renamed or deleted names still match.
        if (fstatat(dirFd, e->d_name, &st, 0) == 0 && st.st_dev == dev && st.st_ino == ino) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

FileOpenCheck fileOpenByProcScan(const QString &path)
{
    FileOpenCheck r;
    r.method = FileOpenMethod::ProcScan;
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0) {
        r.error = oldErrorFromErrno(errno);
        return r;
    }
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *proc = procFd >= 0 ? fdopendir(procFd) : nullptr;
    if (!proc) {
        if (procFd >= 0)
            ::close(procFd);
        r.error = 75;
        return r;
    }
    while (const dirent *e = readdir(proc)) {
        if (allDigits(e->d_name) && processHolds(procFd, e->d_name, target.st_dev, target.st_ino)) {
            r.open = true;
            break;
        }
    }
    closedir(proc);
    return r;
}

FileOpenCheck fileOpenByAnyProcess(const QString &path)
{
    FileOpenCheck r;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO or device under that name is not waited for; only regular files take leases.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) {
            r.error = oldErrorFromErrno(errno);
            return r;
        }
        return fileOpenByProcScan(path); // not readable by us: look at the descriptors instead
    }
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
        return r;
    }
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EBUSY) {
        r.open = true;
        return r;
    }
    // EACCES/EPERM (another owner's file without CAP_LEASE), EINVAL (no leases here, or not a file).
    return fileOpenByProcScan(path);
}

} // namespace au
