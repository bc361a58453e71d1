#include "cli/jsonout.h"

#include "app/usage.h"
#include "base/errors.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>

namespace au::cli {

bool OutputChoice::take(const QString &arg, bool nullAllowed)
{
    if (arg == u"--json")
        return m_json = true;
    if (nullAllowed && arg == u"--null")
        return m_null = true;
    return false;
}

bool OutputChoice::resolve(const QString &command, OutputForm &form) const
{
    if (m_json && m_null) {
        const QByteArray line = "auralith-cli " + command.toUtf8() + " : --json et --null s'excluent l'une l'autre.\n";
        std::fputs(line.constData(), stderr);
        usage::cliUsageError(command);
        return false;
    }
    form = m_json ? OutputForm::Json : m_null ? OutputForm::Null : OutputForm::Text;
    return true;
}

namespace {

// The entry of the directory `dir` (true bytes) whose decoded name is `name`. The names of a directory
// that are not UTF-8 are read once and kept, so a listing of many such names reads its directory once.
QByteArray entryBytes(const QByteArray &dir, const QString &name)
{
    const QByteArray exact = QFile::encodeName(name);
    static QHash<QByteArray, QHash<QString, QByteArray>> known; // directory -> decoded name -> first entry
    auto it = known.find(dir);
    if (it == known.end()) {
        QHash<QString, QByteArray> names;
        std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.isEmpty() ? "." : dir.constData()), &::closedir);
        while (d) {
            const dirent *e = ::readdir(d.get());
            if (!e)
                break;
            const QByteArray raw(e->d_name);
            const QString decoded = QFile::decodeName(raw);
            // A true UTF-8 name that reads the same comes first.
            if (decoded.contains(QChar::ReplacementCharacter) && (!names.contains(decoded) || raw == QFile::encodeName(decoded)))
                names.insert(decoded, raw);
        }
        it = known.insert(dir, names);
    }
    return it->value(name, exact);
}

// Writes the bytes to standard output, and flushes it when `last`; false, said on standard error, when a
// write fails (a full disk behind a redirection, a closed pipe).
bool put(const QByteArray &bytes, bool last)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
        && (!last || std::fflush(stdout) == 0))
        return true;
    const int err = errno;
    const QByteArray line = "auralith-cli : écriture impossible sur la sortie standard : "
                            + errorDescription(oldErrorFromErrno(err)).toUtf8() + '\n';
    std::fputs(line.constData(), stderr);
    return false;
}

} // namespace

QByteArray pathBytes(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(path);
    const QStringList parts = path.split(u'/');
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The directory read: the components so far, the root for the first name of an absolute path.
        const QByteArray parent = i > 0 && out.isEmpty() ? QByteArray("/") : out;
        if (i > 0)
            out += '/';
        out += parts[i].contains(QChar::ReplacementCharacter) ? entryBytes(parent, parts[i]) : QFile::encodeName(parts[i]);
    }
    return out;
}

void insertPath(QJsonObject &object, const QString &key, const QString &path)
{
    object.insert(key, path);
    const QByteArray bytes = pathBytes(path);
    if (bytes != path.toUtf8())
        object.insert(key + QStringLiteral("Base64"), QString::fromLatin1(bytes.toBase64()));
}

QJsonObject pathObject(const QString &path)
{
    QJsonObject o;
    insertPath(o, QStringLiteral("path"), path);
    return o;
}

bool writeJson(const QJsonValue &document)
{
    const QJsonDocument doc = document.isArray() ? QJsonDocument(document.toArray()) : QJsonDocument(document.toObject());
    return put(doc.toJson(QJsonDocument::Indented), true);
}

bool writeNullPaths(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths) {
        out += pathBytes(p);
        out += '\0';
        if (out.size() > (1 << 16)) {
            if (!put(out, false))
                return false;
            out.clear();
        }
    }
    return put(out, true);
}

} // namespace au::cli
