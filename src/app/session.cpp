#include "app/session.h"

#include "base/paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0) {
        if (problem)
            *problem = QStringLiteral("droits d'accès non modifiables");
        return false;
    }
    return true;
}
} // namespace

QString privateBaseDir(QString *problem)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base;
    if (!runtime.isEmpty() && QDir(runtime).exists())
        base = withSlash(runtime) + QStringLiteral("auralith");
    else
        base = withSlash(QDir::tempPath()) + QStringLiteral("auralith-") + QString::number(::getuid());
    if (!ensurePrivateDir(base, problem))
        return QString();
    return withSlash(base);
}

QString createSessionDir(const QString &base, int *number)
{
    if (base.isEmpty())
        return QString();
    for (int n = 1; n < 100000; ++n) {
        const QString dir = base + QStringLiteral("~$$q1q") + QString::number(n);
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0) {
            if (number)
                *number = n;
            return withSlash(dir);
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void removeSessionDir(const QString &dir)
{
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}

} // namespace au
