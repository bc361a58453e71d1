/*
 * Builds the program's file paths from the directories held in the single AppDirs that appDirs()
 * returns. It also creates private directories and narrows their permissions afterwards.
 */
#include "config/appdirs.h"

#include "base/product.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

QString AppDirs::commonSettingsFile() const { return commonCfgDir + product::name + QStringLiteral(".cmu"); }
QString AppDirs::errorLogFile() const { return logDir + product::name + QStringLiteral(".log"); }
QString AppDirs::journalFile() const { return logDir + QStringLiteral("cmd.log"); }

QString AppDirs::sessionTempFile(int n) const
{
    static const char *const ext[] = {"tmp", "m3u", "tmp", "tmp", "tmp", "m3u", "jpg", "m3u", "jpg"};
    // n picks its extension from ext[n - 1]. Outside 1..9, or without a session directory, the
    // result is empty.
    if (sessionDir.isEmpty() || n < 1 || n > 9)
        return QString();
    return sessionDir + QStringLiteral("~$$q1q%1q.").arg(n) + QLatin1String(ext[n - 1]);
}

AppDirs &appDirs()
{
    static AppDirs d;
    return d;
}

bool makePrivateDir(const QString &dir)
{
    QString path = dir;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        return false;
    const QString parent = QDir::cleanPath(path + QStringLiteral("/.."));
    QDir().mkpath(parent); // a failure shows below
    const QByteArray p = QFile::encodeName(path);
    // EEXIST is accepted here; the stat below then confirms a directory.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Only the user's own directory is narrowed. The 07700 mask keeps the owner and special bits
    // and drops the group and other ones.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(p.constData(), st.st_mode & 07700); // a directory that cannot change keeps working as it is
    return true;
}

} // namespace au
