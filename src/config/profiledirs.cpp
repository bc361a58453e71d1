/*
 * Maps profile names to directories and file names under the configuration files directory. The
 * open profile's name lives in a function-local static, and setOpenProfileName turns an empty name
 * into the default one. RepertoireProfil gives the default profile the configuration directory
 * itself and any other profile Profils/<name>/, while profileFile builds on it.
 */
#include "config/profiledirs.h"

#include "base/paths.h"
#include "base/product.h"
#include "config/appdirs.h"

#include <QDir>

namespace au {

namespace {
QString &openName()
{
    static QString n = DefaultProfileName;
    return n;
}
} // namespace

QString configFilesDir() { return withSlash(appDirs().userCfgDir); }

QString profilesDir()
{
    const QString base = configFilesDir();
    // An empty configuration directory gives an empty result, never a path relative to the current
    // directory.
    return base.isEmpty() ? QString() : base + QStringLiteral("Profils/");
}

QString openProfileName() { return openName(); }
void setOpenProfileName(const QString &name) { openName() = name.isEmpty() ? DefaultProfileName : name; }

QString RepertoireProfil(const QString &name, bool create)
{
    QString dir;
    if (name == DefaultProfileName) {
        dir = configFilesDir();
    } else {
        // A name isSafeComponent refuses gets an empty directory, and profileFile then returns an
        // empty name.
        if (!isSafeComponent(name) || profilesDir().isEmpty())
            return QString();
        dir = profilesDir() + name + u'/';
    }
    if (create && !dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

QString profileFile(const QString &profile, const QString &suffix)
{
    const QString dir = RepertoireProfil(profile.isEmpty() ? openProfileName() : profile, false);
    // Example: profile "salon" with suffix ".cfg" gives <profilesDir>salon/ followed by
    // product::name and ".cfg".
    return dir.isEmpty() ? QString() : dir + product::name + suffix;
}

QString NomFichierCfg(const QString &profile) { return profileFile(profile, QStringLiteral(".cfg")); }

} // namespace au
