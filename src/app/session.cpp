#include "app/session.h"

#include "base/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace au {

namespace {
// A directory we may trust: ours, not a link, nobody else can enter it.
bool ensurePrivateDir(const QString &dir, QString *problem)
{
    const QByteArray p = QFile::encodeName(dir);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
        if (problem)
            *problem = QStringLiteral("création impossible");
        return false;
    }
    struct stat st{};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        if (problem)
            *problem = QStringLiteral("répertoire n'appartenant pas à l'utilisateur");
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(p.constData(), 0700) != 0) {
        if (problem)
            *problem = QStringLiteral("droits d'accès non modifiables");
        return false;
    }
    return true;
}

// Session n belongs to the process that holds the lock of "~$$q1q<n>.lock", beside its directory. The
// kernel lets the lock go when that process ends, however it ends (a crash, SIGKILL), so a session whose
// lock can be taken has no owner left and its directory is a leftover.
const int kMaxSessions = 100000;

QString sessionName(int n) { return QStringLiteral("~$$q1q") + QString::number(n); }
QByteArray lockPathOf(const QString &base, int n) { return QFile::encodeName(base + sessionName(n) + QStringLiteral(".lock")); }

struct HeldSession {
    QString dir;
    QByteArray lockPath;
    int fd;
};
std::vector<HeldSession> &heldSessions()
{
    static std::vector<HeldSession> held;
    return held;
}

enum class Lock { Taken, Busy, Failed };

Lock lockSession(const QByteArray &path, int *fd)
{
    // The owner removes the lock file as it ends; a lock taken on a file that no longer has this name
    // guards nothing, so the name is checked once the lock is held and the lock taken again on change.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int f = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (f < 0)
            return Lock::Failed;
        if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(f);
            return e == EWOULDBLOCK ? Lock::Busy : Lock::Failed;
        }
        struct stat held{}, named{};
        if (::fstat(f, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            *fd = f;
            return Lock::Taken;
        }
        ::close(f);
    }
    return Lock::Failed;
}

void unlockSession(const QByteArray &path, int fd)
{
    // The name goes while the lock is still held: whoever opened it meanwhile sees the change.
    ::unlink(path.constData());
    ::close(fd);
}

// Removes a leftover entry; a link is removed itself, never what it points to.
bool removeLeftover(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st{};
    if (::lstat(p.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(p.constData()) == 0;
}

// The highest session number that has a directory or a lock file in `base`.
int highestSessionNumber(const QString &base)
{
    static const QRegularExpression name(QStringLiteral("^~\\$\\$q1q([1-9][0-9]{0,5})(\\.lock)?$"));
    int highest = 0;
    const QStringList entries = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        const QRegularExpressionMatch m = name.match(e);
        if (m.hasMatch())
            highest = std::max(highest, std::min(m.captured(1).toInt(), kMaxSessions));
    }
    return highest;
}
} // namespace

QString privateBaseDir(QString *problem)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base;
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        base = withSlash(runtime) + QStringLiteral("auralith");
    } else {
        // Never a name of the shared temporary directory: anyone could make it first and so take away
        // the session directory and the single-instance lock. The user's own cache instead.
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
            cache = QDir::homePath() + QStringLiteral("/.cache");
        QDir().mkpath(cache); // a failure shows below
        base = withSlash(cache) + QStringLiteral("auralith");
    }
    if (!ensurePrivateDir(base, problem))
        return QString();
    return withSlash(base);
}

QString createSessionDir(const QString &base, int *number)
{
    if (base.isEmpty())
        return QString();
    const int highest = highestSessionNumber(base);
    QString mine;
    for (int n = 1; n < kMaxSessions && (mine.isEmpty() || n <= highest); ++n) {
        const QByteArray lockPath = lockPathOf(base, n);
        int fd = -1;
        const Lock l = lockSession(lockPath, &fd);
        if (l == Lock::Busy)
            continue; // a running session
        if (l == Lock::Failed) {
            if (mine.isEmpty())
                return QString();
            continue;
        }
        // Nobody runs session n: what is left of it goes.
        const QString dir = base + sessionName(n);
        const bool cleared = removeLeftover(dir);
        if (!mine.isEmpty()) {
            unlockSession(lockPath, fd);
            continue;
        }
        if (!cleared) {
            unlockSession(lockPath, fd); // kept as it is: the number stays taken
            continue;
        }
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0) {
            unlockSession(lockPath, fd);
            return QString();
        }
        mine = withSlash(dir);
        heldSessions().push_back({mine, lockPath, fd});
        if (number)
            *number = n;
    }
    return mine;
}

void removeSessionDir(const QString &dir)
{
    if (dir.isEmpty())
        return;
    QDir(dir).removeRecursively();
    auto &held = heldSessions();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->dir == dir) {
            unlockSession(it->lockPath, it->fd);
            held.erase(it);
            break;
        }
    }
}

} // namespace au
