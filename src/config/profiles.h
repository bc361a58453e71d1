// Configuration profiles: the table of profiles with their passwords and rights levels, its file
// `Auralith.utl` in the configuration files directory, the rights a level leaves to the running
// configuration, and the open and borrowed-rights profiles of the run.
//
// Passwords are never kept as typed: the password field holds "$P2$" + rounds + "$" + salt + "$" + key: the
// PBKDF2-HMAC-SHA256 round count in decimal (600000), the salt (9 random bytes) and the key (18 bytes) in
// unpadded base64url, 48 characters in all, which fits the 50 characters of the field. An empty password
// stays empty. Older forms still open: "$P1$" + salt + "$" + key (100000 rounds, 24-byte key), and an entry
// in clear; a clear entry is hashed when the table is next stored, and either form is hashed again in the
// current form at the next successful opening with its password.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace au {

struct ProfileEntry {
    QString name;
    QString password; // empty, a hash form, or (older files) the password in clear
    int level = 1;    // 1 pleins pouvoirs, 2 pouvoirs modérés, 3 sans pouvoir
};

struct ProfileTable {
    QList<ProfileEntry> entries; // entry 0 is always "administrateur"
    QString lastOpened;          // name of the profile opened last; empty when none

    int indexOf(const QString &name) const;               // exact comparison; -1 when absent
    int indexOfIgnoringCase(const QString &name) const;
};

constexpr int ProfileFieldLength = 50;
constexpr int ProfileRecordSize = 1104;

QString rightsLevelName(int level); // "Pleins pouvoirs", "Pouvoirs modérés", "Sans pouvoir"

ProfileTable defaultProfileTable();

// The bytes of the list file for a table, and a table from such bytes. Reading never fails: records that
// cannot be a profile (a name that cannot be one directory, a damaged field, a name seen already) are
// left out, the default profile is always first with level 1, a level outside 1..3 becomes 3, and bytes
// that hold no record give the default table. `dropped` receives the number of records left out.
// `damaged` is set when the bytes, not empty, cannot be a list file the program wrote: fewer than two records, a size
// that is not a whole number of records, a field that is not made of codes, or no default profile.
QByteArray encodeProfileTable(const ProfileTable &table);
ProfileTable decodeProfileTable(const QByteArray &bytes, int *dropped = nullptr, bool *damaged = nullptr);

// A name's text as it is stored: trimmed, cut to 50 characters, then to those whose stored bytes fit the
// 50 of the field (one byte a character in Windows-1252, which holds every French letter; UTF-8 for a
// name with other characters).
QString fitProfileName(const QString &name);
// False when the stored name would be shorter than the name's first 50 characters (a name with
// characters outside Windows-1252 whose UTF-8 form takes more than 50 bytes).
bool profileNameFits(const QString &name);
// Why a new profile name is refused, or empty when it can be one.
bool profileNameHasForbiddenCharacter(const QString &name);

// Passwords.
QString hashProfilePassword(const QString &password);
bool isProfilePasswordHash(const QString &stored);
// True for a non-empty password kept in clear or in an older hash form or round count.
bool profilePasswordNeedsRehash(const QString &stored);
bool profilePasswordMatches(const QString &stored, const QString &typed);

// `Auralith.utl` of the configuration files directory.
QString profileListFile();
// A list file that cannot be read, or that exists but is damaged, gives the default table and a French
// `failure` naming the file; a damaged file is moved aside as "Auralith.utl.bad" (".bad1"... when taken). The
// caller must then stop: the default table would give full rights to anyone.
ProfileTable OpenFichier_Utilisateur(QString *failure = nullptr);
// Hashes any password still in clear, then writes the file (mode 0600, atomically) when the table has two
// entries or more, or removes it otherwise. A failure is reported ("SaveFichier_Utilisateur") and the
// previous file stays as it was.
bool SaveFichier_Utilisateur(ProfileTable &table);

// Restricts the running configuration to a level (0: nothing changes). Giving level 1 back after a lower
// one restores the authorisations the profile's configuration had before they were taken away.
void AppliqueDroits(int level);

// The profiles of the run.
class ProfileSession {
public:
    ProfileTable &table() { return m_table; }
    const ProfileTable &table() const { return m_table; }
    void setTable(const ProfileTable &table) { m_table = table; }
    // Reads the list file; false, with the French text to show, when it is unreadable or damaged (see
    // OpenFichier_Utilisateur): the start must stop.
    bool load(QString *failure = nullptr);
    // Stores the table and applies the open profile's rights again.
    bool store();

    int DroitsProfil(const QString &name) const;
    QString ProfilDernier() const;
    bool commandVisible() const { return m_table.entries.size() >= 2; }

    QString openProfile() const;
    QString borrowedProfile() const { return m_borrowed; }
    // The level in force: the borrowed profile's while rights are borrowed, else the open profile's.
    int currentRightsLevel() const;

    bool checkPassword(const QString &name, const QString &typed) const;
    // After `typed` opened the profile: an entry in an older form (clear, older hash, fewer rounds) is
    // hashed again and the list file written. False when that write failed (reported).
    bool upgradeAfterLogin(const QString &name, const QString &typed);

    // The chosen profile becomes the open one, is marked last opened and the table is stored; its rights are
    // applied (also when the running configuration is kept).
    bool open(const QString &name);
    // Applies the open profile's level again (after a profile configuration was read or imported).
    void applyOpenRights();

    // Borrowing rights: false (with no change) when the name is absent, the password wrong or the name is the
    // open profile's (then `alreadyOpen` is set).
    bool borrow(const QString &name, const QString &typed, bool *alreadyOpen = nullptr);
    // Gives borrowed rights back; false when none were borrowed.
    bool giveBack();

    // Profile management. Each returns an empty text on success, else the box to show ("title\ntext" is not
    // used: see the functions' own boxes); beeps are the caller's.
    enum class Refusal { None, ForbiddenCharacter, Exists, NoDirectory, EmptyName, Protected, TooLong };
    Refusal create(const QString &name, const QString &password, int level);
    // The password is never shown to be edited: nullopt keeps the stored one, a text (even empty) replaces it.
    Refusal edit(const QString &name, const std::optional<QString> &password, int level);
    // Removes a profile that is neither the default nor the open one, with its files; `directoryLeft` is
    // set when its directory could not be removed.
    Refusal remove(const QString &name, bool *directoryLeft = nullptr);

    // The main window's caption suffix: empty with fewer than two profiles.
    QString captionSuffix() const;

    void reset();

private:
    ProfileTable m_table = defaultProfileTable();
    QString m_borrowed;
};

ProfileSession &profileSession();

// Told the caption's suffix and the rights in force whenever either changes (the main window's caption and
// the commands that depend on the rights).
void setProfileChangeSink(std::function<void(const QString &captionSuffix)> sink);

// The rights level in force in this run (1 full, 2 moderate, 3 none).
int currentRightsLevel();
// For programs without the profile dialog (auralith-cli): reads the table and opens `requested`, or the profile
// opened last when it is empty; a profile with a password opens only when `askPassword` gives it. False,
// with a French reason, leaves the open profile as it was.
bool openProfileWithoutDialog(const QString &requested, const std::function<std::optional<QString>()> &askPassword,
                              QString *refusal = nullptr);
// True when the typed password opens the named profile of the list file.
bool checkProfilePassword(const QString &name, const QString &typed);

// Files the program keeps for itself (configuration, profile list, state, logs, session files) are never a
// target of a file the user writes through a save dialog: true when `path`, once the links of its existing
// part are resolved, lies inside the configuration, state or session directories.
bool isInsideProgramDirectories(const QString &path);
// The same test for a save dialog's answer: when refused, the French box is shown and true returned.
bool refuseProgramDirectoryTarget(const QString &path, const QString &procedure);

// The profile dialogs, drawn by the windows. The dialog checks a name and password through `check` and
// stays open (beep, fields emptied) until it accepts or is cancelled.
enum class ProfileCheck { Accepted, UnknownName, WrongPassword };
struct ProfileDialogRequest {
    enum class Kind { Startup, Switch, Borrow } kind = Kind::Startup;
    QStringList names;      // the profiles offered (sorted list presentation)
    QString initialName;    // the name shown first
    bool listPresentation = false; // `Utili.Presenta` = 1
    bool keepTicked = false;       // "Garder la configuration actuelle..." ticked again in the same run
};
struct ProfileDialogAnswer {
    QString name;
    bool keep = false;
    bool saveFirst = true;
    bool noAutoSearch = false;
    bool fileNameMode = false;
};
using ProfileCheckFn = std::function<ProfileCheck(const QString &name, const QString &password)>;
using ProfileDialogAsker =
    std::function<std::optional<ProfileDialogAnswer>(const ProfileDialogRequest &, const ProfileCheckFn &)>;
void setProfileDialogAsker(ProfileDialogAsker asker);
const ProfileDialogAsker &profileDialogAsker();

// The request for a kind of dialog from the table and the run state.
ProfileDialogRequest profileDialogRequest(ProfileDialogRequest::Kind kind);
// The check of the dialogs: exact name, exact password.
ProfileCheck checkProfileDialog(const QString &name, const QString &password, bool listPresentation);
// The borrow dialog's whole answer: the rights borrowed, or the box of the open profile; false when
// nothing changed.
bool borrowFromDialog(const QString &name, const QString &password);

// Restricted profiles hold nothing while every profile of full rights has an empty password: anyone opens
// one of those. True when the table has a profile below level 1 and no level-1 profile with a password.
bool restrictionsCanBeLifted(const ProfileTable &table);
QString restrictionsCanBeLiftedText();
// Says so in a box when it is the case for the run's table (after a profile is created or edited, rights
// borrowed or a profile opened without its dialog).
void warnWhenRestrictionsCanBeLifted(const QString &procedure);

// The boxes of the profile commands.
QString profileForbiddenCharactersText();
void showProfileRefusal(ProfileSession::Refusal refusal, const QString &name);

} // namespace au
