#include "base/filelock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

struct Held {
    int fd = -1;
    int count = 0;
};

// The directories this process holds, by device and inode: a second FileLock on one of them counts
// instead of waiting for itself.
QMutex &registryMutex()
{
    static QMutex m;
    return m;
}
QHash<QString, Held> &registry()
{
    static QHash<QString, Held> r;
    return r;
}

QString directoryOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return QFileInfo(target).absolutePath();
    }
    return info.absolutePath();
}

} // namespace

FileLock::FileLock(const QString &path, int waitMs)
{
    const QByteArray dir = QFile::encodeName(directoryOf(path));
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the write that follows meets the same directory and reports it
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    m_key = QString::number(qulonglong(st.st_dev)) + u':' + QString::number(qulonglong(st.st_ino));
    {
        QMutexLocker guard(&registryMutex());
        auto it = registry().find(m_key);
        if (it != registry().end()) {
            ++it->count;
            m_held = true;
            ::close(fd);
            return;
        }
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // A file system without locks: nothing to wait for.
            ::close(fd);
            return;
        }
        if (waited.elapsed() >= waitMs) {
            ::close(fd);
            m_error = 70;
            return;
        }
        QThread::msleep(5);
    }
    QMutexLocker guard(&registryMutex());
    registry().insert(m_key, Held{fd, 1});
    m_held = true;
}

FileLock::~FileLock() { release(); }

void FileLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    QMutexLocker guard(&registryMutex());
    auto it = registry().find(m_key);
    if (it == registry().end())
        return;
    if (--it->count > 0)
        return;
    ::close(it->fd); // closing the last descriptor lets the lock go
    registry().erase(it);
}

} // namespace au
