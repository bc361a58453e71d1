// Where each profile keeps its files. The default profile "administrateur" uses the configuration files
// directory itself (Rep_FichiersCfg, decided by start-up: appDirs().userCfgDir); any other profile uses
// "Profils/<name>/" under it.
#pragma once
#include <QString>

namespace au {

inline const QString DefaultProfileName = QStringLiteral("administrateur");

QString configFilesDir(); // Rep_FichiersCfg
QString profilesDir();    // Rep_Profils

// The open profile (`Utili.Nom`); "administrateur" until a profile is chosen.
QString openProfileName();
void setOpenProfileName(const QString &name);

// A profile's directory, created on request. Empty when the name cannot be one directory (a "/", "..",
// control characters): a name read from the profile list must never lead outside Rep_Profils.
QString RepertoireProfil(const QString &name, bool create);

// Full name of a profile's file: `Auralith` + suffix (".cfg", ".enc", ".rsm"...); empty name: open profile.
QString profileFile(const QString &profile, const QString &suffix);
QString NomFichierCfg(const QString &profile = QString());

} // namespace au
