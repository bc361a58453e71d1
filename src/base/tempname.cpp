#include "base/tempname.h"

#include "base/paths.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

const QString kPrefix = QStringLiteral(".auralith-");
constexpr int kTagLength = 6;
constexpr int kRandomLength = 3;
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kAlphabetSize = int(sizeof kAlphabet - 1);

bool isTagChar(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// FNV-1a over the bytes, seeded with the program's own text.
quint64 hashBytes(const QByteArray &bytes, quint64 h = 0xcbf29ce484222325ULL)
{
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// The three check letters of a random part and a name part.
QString checkLetters(const QString &random, const QString &name)
{
    quint64 h = hashBytes(QByteArrayLiteral("auralith-temporaire"));
    h = hashBytes(random.toLatin1() + '-' + name.toUtf8(), h);
    QString s;
    for (int i = 0; i < kTagLength - kRandomLength; ++i) {
        s += QLatin1Char(kAlphabet[h % kAlphabetSize]);
        h /= kAlphabetSize;
    }
    return s;
}

QString randomPart()
{
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(kAlphabetSize)]);
    return s;
}

void closeQuietly(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QString cutToBytes(const QString &text, int bytes)
{
    QString s = text;
    while (!s.isEmpty() && s.toUtf8().size() > bytes) {
        s.chop(1);
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

QString nameWithSuffix(const QString &name, const QString &suffix)
{
    constexpr int kNameMax = 255;
    if ((name + suffix).toUtf8().size() <= kNameMax && QFile::encodeName(name + suffix).size() <= kNameMax)
        return name + suffix;
    const QString mark = QStringLiteral("~") + QString::number(hashBytes(QFile::encodeName(name)) & 0xffffffffULL, 16).rightJustified(8, u'0');
    return cutToBytes(name, kNameMax - int(QFile::encodeName(mark + suffix).size())) + mark + suffix;
}

QString ownTemporaryName(const QString &targetName)
{
    // The prefix and tag take 17 bytes; the whole stays within the 255 bytes of a name.
    QString name = cutToBytes(targetName, 230);
    if (name.isEmpty())
        name = QStringLiteral("fichier");
    const QString random = randomPart();
    return kPrefix + random + checkLetters(random, name) + u'-' + name;
}

bool isOwnTemporaryName(const QString &fileName)
{
    const qsizetype n = kPrefix.size();
    if (!fileName.startsWith(kPrefix) || fileName.size() < n + kTagLength + 2)
        return false;
    for (int i = 0; i < kTagLength; ++i)
        if (!isTagChar(fileName[n + i]))
            return false;
    if (fileName[n + kTagLength] != u'-')
        return false;
    return fileName.mid(n + kRandomLength, kTagLength - kRandomLength)
           == checkLetters(fileName.mid(n, kRandomLength), fileName.mid(n + kTagLength + 1));
}

OwnTemporary::~OwnTemporary()
{
    closeQuietly(m_fd);
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    closeQuietly(m_lock);
}

int OwnTemporary::create(const QString &dir, const QString &targetName, unsigned mode)
{
    discard();
    int err = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = QFile::encodeName(joinPath(dir, ownTemporaryName(targetName)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_t(mode));
        if (fd < 0) {
            err = errno;
            if (err == EEXIST)
                continue;
            return err;
        }
        // The lock goes on a descriptor of its own (read-only, so no fault of a write close concerns it).
        int lock = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (lock < 0) {
            // A file its owner may not read (a umask of 0400...): the write descriptor holds the lock.
            lock = ::dup(fd);
        }
        if (lock < 0) {
            err = errno;
            ::close(fd);
            ::unlink(path.constData());
            return err;
        }
        while (::flock(lock, LOCK_EX) != 0) {
            if (errno != EINTR) {
                err = errno;
                break;
            }
        }
        // Still ours under that name? A cleaner that took the name before the lock has removed it.
        struct stat mine {}, named {};
        const bool held = ::fstat(lock, &mine) == 0 && ::lstat(path.constData(), &named) == 0 && mine.st_dev == named.st_dev
                          && mine.st_ino == named.st_ino;
        if (!held) {
            ::close(fd);
            ::close(lock);
            continue;
        }
        m_fd = fd;
        m_lock = lock;
        m_path = path;
        return 0;
    }
    return err;
}

int OwnTemporary::closeWrite()
{
    const int fd = m_fd;
    m_fd = -1;
    // Linux releases the descriptor whatever close returns; an interruption lost nothing.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

void OwnTemporary::renamed()
{
    m_path.clear();
    closeQuietly(m_fd);
    closeQuietly(m_lock);
}

void OwnTemporary::discard()
{
    closeQuietly(m_fd);
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    m_path.clear();
    closeQuietly(m_lock);
}

} // namespace au
