// Export and import of the configuration as a text file: an INI file holding the one section
// "[Config1]" in the object format, read back into a ConfigV3_CLS and applied.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

// The lines of the section "[Config1]" (header excluded) for the running configuration.
QStringList exportedConfigLines();

// Writes the file whole, atomically: a failure keeps the previous file and goes through the error report.
bool exportConfiguration(const QString &path);
// Reads "[Config1]" and applies it with everything that follows an import. A file without that section,
// or whose object is not "CfgV3", changes nothing (an information box says so). False when nothing was applied.
bool importConfiguration(const QString &path);

// The commands "Exporter la configuration..." (MNExportCfg) and "Importer une configuration..."
// (MNImportCfg): ask for the file, then export or import.
bool MNExportCfg();
bool MNImportCfg();

} // namespace au
