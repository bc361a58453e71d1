#include "base/textfile.h"

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/linkrule.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {
std::function<bool(const QString &)> &failureHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

int errorOf(QFileDevice::FileError e, const QString &path)
{
    if (errno != 0)
        return oldErrorFromErrno(errno);
    switch (e) {
    case QFileDevice::PermissionsError: return 70;
    case QFileDevice::OpenError: return QFile::exists(path) ? 75 : 53;
    case QFileDevice::ResourceError: return 61;
    default: return 75;
    }
}

// A symbolic link stays a link: the file it names is the one rewritten, unless the link is one the
// kernel would not follow in a shared folder (`refused` then holds EACCES).
QString rewriteTarget(const QString &path, int *refused)
{
    *refused = checkLinksFollowed(path);
    if (*refused)
        return path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
    }
    return path;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    if (!isValidUtf8(v))
        return decodeCp1252(v);
    // QString::fromUtf8 drops a leading byte-order mark of its own: a second mark is text and stays.
    QString s = QString::fromUtf8(v);
    if (v.startsWith("\xEF\xBB\xBF") && !s.startsWith(QChar(0xFEFF)))
        s.prepend(QChar(0xFEFF));
    return s;
}

QStringList splitLines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            out.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        out.append(text.mid(start));
    return out;
}

bool readFileBytes(const QString &path, QByteArray &out, int *error)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = errorOf(f.error(), path);
        return false;
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = errorOf(f.error(), path);
        return false;
    }
    return true;
}

bool readTextLines(const QString &path, QStringList &lines, int *error)
{
    QByteArray bytes;
    if (!readFileBytes(path, bytes, error))
        return false;
    lines = splitLines(decodeText(bytes));
    return true;
}

AtomicFileWriter::AtomicFileWriter(const QString &path) : path_(path) { target_ = rewriteTarget(path, &linkRefused_); }

// The temporary file still there goes with the writer (OwnTemporary).
AtomicFileWriter::~AtomicFileWriter() = default;

bool AtomicFileWriter::fail(int oldNumber, int *error)
{
    temp_.discard();
    if (error)
        *error = oldNumber;
    return false;
}

bool AtomicFileWriter::open(int *error)
{
    if (linkRefused_)
        return fail(oldErrorFromErrno(linkRefused_), error);
    const QFileInfo targetInfo(target_);
    const QString dir = targetInfo.absolutePath();
    const QByteArray targetName = QFile::encodeName(target_);
    struct stat previous {};
    replacing_ = ::stat(targetName.constData(), &previous) == 0;
    previousMode_ = previous.st_mode;
    if (replacing_ && S_ISDIR(previous.st_mode))
        return fail(oldErrorFromErrno(EISDIR), error);
    // A file the user may not write stays as it is, although the directory would let it be replaced.
    if (replacing_ && ::access(targetName.constData(), W_OK) != 0)
        return fail(oldErrorFromErrno(errno), error);

    const int mode = mode_ >= 0 ? mode_ : replacing_ ? int(previousMode_ & 07777) : newMode_;
    // Never more open than it will be, not even while it is written.
    if (const int err = temp_.create(dir, targetInfo.fileName(), mode >= 0 ? (mode_t(mode) & 0666) | 0600 : 0666))
        return fail(oldErrorFromErrno(err), error);
    // A file system that cannot keep modes (EPERM, ENOTSUP) still gets the content.
    if (mode >= 0 && ::fchmod(temp_.fd(), mode_t(mode)) != 0 && errno != EPERM && errno != ENOTSUP)
        return fail(oldErrorFromErrno(errno), error);
    return true;
}

bool AtomicFileWriter::append(const char *data, qint64 size, int *error)
{
    if (temp_.fd() < 0)
        return fail(75, error);
    while (size > 0) {
        const ssize_t n = ::write(temp_.fd(), data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(oldErrorFromErrno(errno), error);
        }
        if (n == 0) // nothing taken and no reason given: the device has no room left
            return fail(oldErrorFromErrno(ENOSPC), error);
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFileWriter::appendFrom(int fd, qint64 offset, qint64 size, int *error)
{
    if (temp_.fd() < 0)
        return fail(75, error);
    bool kernelCopy = true;
    while (size > 0 && kernelCopy) {
        loff_t from = offset;
        const ssize_t n = ::copy_file_range(fd, &from, temp_.fd(), nullptr, size_t(std::min<qint64>(size, qint64(1) << 30)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Files that the kernel cannot copy between (other file systems, special files) go through
            // the buffer below; any other failure is the copy's.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
                kernelCopy = false;
                break;
            }
            return fail(oldErrorFromErrno(errno), error);
        }
        if (n == 0) // the source ended early
            return fail(75, error);
        offset += n;
        size -= n;
    }
    if (size <= 0)
        return true;
    constexpr qint64 kBlock = 1 << 20;
    QByteArray buffer(int(std::min(size, kBlock)), Qt::Uninitialized);
    while (size > 0) {
        const ssize_t r = ::pread(fd, buffer.data(), size_t(std::min<qint64>(size, buffer.size())), off_t(offset));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return fail(oldErrorFromErrno(errno), error);
        }
        if (r == 0)
            return fail(75, error);
        if (!append(buffer.constData(), r, error))
            return false;
        offset += r;
        size -= r;
    }
    return true;
}

bool AtomicFileWriter::commit(int *error)
{
    if (temp_.fd() < 0)
        return fail(75, error);
    while (::fsync(temp_.fd()) != 0)
        if (errno != EINTR)
            return fail(oldErrorFromErrno(errno), error);
    // The lock stays on the temporary file until it has its name: a cleaner never takes it meanwhile.
    if (const int err = temp_.closeWrite())
        return fail(oldErrorFromErrno(err), error);
    if (failureHook() && failureHook()(path_))
        return fail(75, error);
    if (::rename(temp_.path().constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(oldErrorFromErrno(errno), error);
    temp_.renamed();
    replaced_ = true;

    // The rename itself reaches the disk with the directory. File systems that cannot sync a directory
    // say EINVAL; a directory that cannot be opened for reading cannot be synced either.
    const QString dir = QFileInfo(target_).absolutePath();
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        int synced;
        while ((synced = ::fsync(dirFd)) != 0 && errno == EINTR) {
        }
        const int err = errno;
        ::close(dirFd);
        if (synced != 0 && err != EINVAL && err != ENOTSUP)
            return fail(oldErrorFromErrno(err), error);
    }
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error, NewFile access)
{
    AtomicFileWriter w(path);
    if (access == NewFile::Private)
        w.setNewFileMode(0600);
    return w.open(error) && w.append(bytes.constData(), bytes.size(), error) && w.commit(error);
}

QString moveAsideNumbered(const QString &path, const QString &suffix, int *error)
{
    const QByteArray from = QFile::encodeName(path);
    int err = EEXIST;
    for (int n = 0; n < 1000; ++n) {
        const QString to = path + suffix + (n ? QString::number(n) : QString());
        const QByteArray toName = QFile::encodeName(to);
        int r = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE);
        if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            // A file system without the flag: a second link never replaces a file either.
            r = ::link(from.constData(), toName.constData());
            if (r == 0 && ::unlink(from.constData()) != 0) {
                err = errno;
                ::unlink(toName.constData());
                break;
            }
        }
        if (r == 0)
            return to;
        err = errno;
        if (err != EEXIST)
            break;
    }
    if (error)
        *error = oldErrorFromErrno(err);
    return QString();
}

QByteArray joinLinesCrLf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

bool writeTextLinesAtomic(const QString &path, const QStringList &lines, int *error, NewFile access)
{
    return writeFileAtomic(path, joinLinesCrLf(lines), error, access);
}

void setAtomicWriteFailureHook(std::function<bool(const QString &)> hook) { failureHook() = std::move(hook); }

} // namespace au
