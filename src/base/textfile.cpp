#include "base/textfile.h"

#include "base/cp1252.h"
#include "base/errors.h"

#include <QFile>
#include <cerrno>
#include <QSaveFile>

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

bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error)
{
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = errorOf(f.error(), path);
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = errorOf(f.error(), path);
        f.cancelWriting();
        return false;
    }
    if (failureHook() && failureHook()(path)) {
        f.cancelWriting();
        if (error)
            *error = 75;
        return false;
    }
    errno = 0;
    if (!f.commit()) { // QSaveFile syncs the temporary file before renaming it
        if (error)
            *error = errorOf(f.error(), path);
        return false;
    }
    return true;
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

bool writeTextLinesAtomic(const QString &path, const QStringList &lines, int *error)
{
    return writeFileAtomic(path, joinLinesCrLf(lines), error);
}

void setAtomicWriteFailureHook(std::function<bool(const QString &)> hook) { failureHook() = std::move(hook); }

} // namespace au
