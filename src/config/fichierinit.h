// The profile configuration file "Auralith.cfg": its field stream, the records of every version from
// V1.6.3 on (one table with "since" gates), the opening with its migrations and automatic configuration,
// the saving with the backups ".cfg.bak" and ".enc.bak", the save-now dialog and leaving without saving.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

// Reads the comma-separated fields of the file one after the other. A quoted field runs to its closing
// quote (commas inside are data; a line end closes a quote left open); an unquoted field ends at "," or
// at the end of the line and is trimmed. Line ends only separate fields; blank lines are skipped.
class CfgFieldReader {
public:
    explicit CfgFieldReader(QString text) : m_text(std::move(text)) {}
    // False at the end of the text.
    bool next(QString *field, bool *quoted = nullptr);

private:
    QString m_text;
    qsizetype m_pos = 0;
};

struct OpenFichierInitResult {
    QString version;          // first field of the file, empty when there was none
    bool read = false;        // records read from the file (possibly only part of them)
    bool compatibilityNotice = false;
    bool autoConfigured = false;
};

// Opens the open profile's file into the running configuration (see the record table in the .cpp). A file
// that cannot be opened, or whose opening ends in the automatic configuration, is moved aside as
// "Auralith.cfg.bad" (".bad1", ".bad2"... when taken) and the box says so; the backup is left as it was.
OpenFichierInitResult OpenFichierInit();
// The automatic configuration of a first start or of an unreadable file (the wizard hook runs at its end).
void ConfigurationAutomatique();

// Writes the running configuration into the open profile's file, atomically, after the backup copies (a
// damaged file that could not be moved aside is never copied over the backup). False when anything
// failed (reported through the error report; the old files stay whole).
// The file is read again under its lock (base/filelock.h) and only the settings changed since it was
// opened are written over what it holds (Configuration::markLoaded): a SET of another program meanwhile
// stays. When no file was there to read (the automatic configuration), a file another program wrote since
// gets only this program's changes the same way. A missing file, a file of another version or unreadable,
// or one whose profile was never opened is written whole.
bool SaveFichierInit();

// The version text of a profile's file; "<Fichier absent>" when it is missing.
QString LitVersionCfg(const QString &profile);

// What every load of settings ends with (opening the profile file, importing a configuration): column
// widths and the selector width normalised, and the text editor (`ProgExtern_TXT_ASCII`) back to its
// default when it names no existing program.
void settleLoadedSettings();

// The records as SaveFichierInit writes them (the body of the file), for the given profile directory.
QStringList configFileLines(const QString &profileDir);
class Configuration;
QStringList configFileLines(const QString &profileDir, const Configuration &from);

// Save-now dialog "Sauver une configuration maintenant".
namespace saveNowText {
inline const QString Title = QStringLiteral("Sauver une configuration maintenant");
inline const QString Intro = QStringLiteral("Cocher les cases correspondantes aux éléments que vous voulez sauver maintenant:");
inline const QString Frame = QStringLiteral("Sauver le fichier 'En cours'");
inline const QString Playing = QStringLiteral("&Lecture en cours (de la fenêtre principale)");
inline const QString View = QStringLiteral("&Vue en cours (de la fenêtre principale)");
inline const QString Profile = QStringLiteral("Sauver la configuration du &profil");
inline const QString Ok = QStringLiteral("O&K");
inline const QString Cancel = QStringLiteral("Annu&ler");
} // namespace saveNowText
struct SaveNowChoice {
    bool playing = false;
    bool view = false;
    bool profile = false;
};
// OK of the dialog: the now-playing file when either of the first two boxes is ticked, then the profile
// file when the third is. False when a requested save failed.
bool saveConfigurationNow(const SaveNowChoice &choice);

// "Quitter sans sauver confi&g": the shut-down sequence reads this flag and skips the saves.
void setQuitWithoutSaving(bool on);
bool quitWithoutSaving();
// The shut-down's save of the profile file: skipped when quitting without saving.
bool saveConfigurationAtExit();

} // namespace au
