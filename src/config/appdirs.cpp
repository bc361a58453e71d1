#include "config/appdirs.h"

#include "base/product.h"

namespace au {

QString AppDirs::commonSettingsFile() const { return commonCfgDir + product::name + QStringLiteral(".cmu"); }
QString AppDirs::errorLogFile() const { return logDir + product::name + QStringLiteral(".log"); }
QString AppDirs::journalFile() const { return logDir + QStringLiteral("cmd.log"); }

QString AppDirs::sessionTempFile(int n) const
{
    static const char *const ext[] = {"tmp", "m3u", "tmp", "tmp", "tmp", "m3u", "jpg", "m3u", "jpg"};
    if (sessionDir.isEmpty() || n < 1 || n > 9)
        return QString();
    return sessionDir + QStringLiteral("~$$q1q%1q.").arg(n) + QLatin1String(ext[n - 1]);
}

AppDirs &appDirs()
{
    static AppDirs d;
    return d;
}

} // namespace au
