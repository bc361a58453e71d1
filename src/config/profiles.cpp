/*
 * Reads, writes and checks the profile list file, and holds the session's open profile, its
 * borrowed rights and the settings those rights switch off. Each record stores every byte of its
 * fields as three bytes holding the decimal digits 0..9. decodeProfileTable rebuilds the table
 * with the default profile first and reports damage. Passwords are kept as PBKDF2-SHA256 hashes in
 * a "$P1$" or "$P2$" form. A ProfileSession change takes the list's file lock, rereads the file,
 * edits the table and calls store, which saves, reapplies rights through AppliqueDroits and tells
 * the change sink. The file ends with path checks that keep targets out of the program's own
 * directories, and with the helpers of the profile dialog.
 */
#include "config/profiles.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/filelock.h"
#include "base/paths.h"
#include "base/pbkdf2.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

constexpr int BlankCode = 300; // a blank, kept apart from the byte values 0..255
const QByteArray MarkerWord = QByteArrayLiteral("AURAL");
// "$P1$": 100000 rounds, 24-byte key (older files). "$P2$": the round count written out, 18-byte key.
const QString HashPrefixV1 = QStringLiteral("$P1$");
const QString HashPrefixV2 = QStringLiteral("$P2$");
constexpr int HashRoundsV1 = 100000;
constexpr int HashRounds = 600000;
constexpr int SaltBytes = 9;
constexpr int KeyBytesV1 = 24;
constexpr int KeyBytes = 18;
constexpr auto B64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The digits are the raw values 0..9, not ASCII digits: 65 gives the bytes 0,6,5, and BlankCode
// 300 gives 3,0,0.
void appendCode(QByteArray &out, int code)
{
    out.append(char(code / 100)).append(char(code / 10 % 10)).append(char(code % 10));
}

// `length` characters' room: the bytes of the text, then blanks.
QByteArray encodeField(const QByteArray &bytes, int length)
{
    QByteArray out;
    out.reserve(length * 3);
    // Every field takes exactly length*3 bytes. A shorter text is padded with BlankCode, so record
    // offsets stay fixed.
    for (int i = 0; i < length; ++i)
        appendCode(out, i < bytes.size() ? uchar(bytes[i]) : BlankCode);
    return out;
}

// The bytes a text is stored as: one a character in Windows-1252 (the character set of the older files,
// which holds every letter of French) when it has them all and they read back as this text; otherwise
// UTF-8, which takes two bytes or more for each character outside ASCII.
QByteArray storedBytes(const QString &text)
{
    // The single-byte form is kept only when fieldText will read it back the same way. That is
    // when it is not valid UTF-8, as with "é" alone (0xE9), or when it equals the UTF-8 bytes, as
    // with pure ASCII. One character outside Windows-1252 sends the whole text to UTF-8, and every
    // accented letter then takes two bytes.
    if (fitsCp1252(text)) {
        const QByteArray single = encodeCp1252(text);
        if (!isValidUtf8(single) || single == text.toUtf8())
            return single;
    }
    return text.toUtf8();
}

// The longest start of the text whose stored bytes fit: a character is never cut.
QString storedFitting(const QString &text, int length)
{
    QString t = text;
    // Chopping can change the encoding chosen. Example, for a field of 50: twenty CJK characters
    // take 60 UTF-8 bytes and are cut to sixteen (48 bytes). A surrogate pair is dropped whole.
    while (storedBytes(t).size() > length)
        t.chop(t.size() >= 2 && t.at(t.size() - 1).isLowSurrogate() ? 2 : 1);
    return t;
}

QByteArray encodeText(const QString &text, int length) { return encodeField(storedBytes(storedFitting(text, length)), length); }

// The first `count` characters (a character outside the basic plane counts once), trimmed.
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    // A high surrogate followed by its low surrogate advances by two, so a character outside the
    // basic plane counts once and is never split.
    for (int n = 0; n < count && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return text.left(end).trimmed();
}

// The bytes of a field, or false when it is not made of codes.
bool decodeField(const char *p, int length, QByteArray &out)
{
    // Any digit byte above 9, or a code above 255 other than BlankCode, makes the field fail.
    // Example: 2,5,6 gives 256, which is refused.
    out.clear();
    for (int i = 0; i < length; ++i) {
        int code = 0;
        for (int k = 0; k < 3; ++k) {
            const uchar d = uchar(p[i * 3 + k]);
            if (d > 9)
                return false;
            code = code * 10 + d;
        }
        if (code == BlankCode)
            out.append(' ');
        else if (code <= 255)
            out.append(char(code));
        else
            return false;
    }
    return true;
}

// Text of older files is in the Windows character set; ours is UTF-8.
QString fieldText(const QByteArray &bytes)
{
    if (!isValidUtf8(bytes))
        return decodeCp1252(bytes).trimmed();
    // A leading byte-order mark is text here, as every other character.
    QString s = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF") && !s.startsWith(QChar(0xFEFF)))
        s.prepend(QChar(0xFEFF));
    return s.trimmed();
}

bool isUsableName(const QString &name)
{
    return isSafeComponent(name) && storedBytes(name).size() <= ProfileFieldLength;
}

// A copy of the restricted settings taken when rights are first lowered; saved tells whether
// values holds anything to restore.
struct Authorisations {
    bool saved = false;
    QHash<QString, QVariant> values;
};

Authorisations &fileAuthorisations()
{
    static Authorisations a;
    return a;
}

// The settings AppliqueDroits turns off for levels 2 and 3 and restores for level 1.
const QStringList &restrictedSettings()
{
    static const QStringList names{
        QStringLiteral("SafeFileFM"), QStringLiteral("SafeImg"), QStringLiteral("SafePlaylist"),
        QStringLiteral("GlobSecuRepAlbum_Cree"), QStringLiteral("SafeConfig"), QStringLiteral("GlobSecuEnrTagNoMP3"),
        QStringLiteral("GlobSecuEnrTagMP3V1"), QStringLiteral("GlobSecuEnrTagMP3V2"),
        QStringLiteral("GlobSecuAutorModifConfig"), QStringLiteral("UpdateInternet"), QStringLiteral("SafeDelInProgress")};
    return names;
}

} // namespace

int ProfileTable::indexOf(const QString &name) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return i;
    return -1;
}

int ProfileTable::indexOfIgnoringCase(const QString &name) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString rightsLevelName(int level)
{
    switch (level) {
    case 1: return QStringLiteral("Pleins pouvoirs");
    case 2: return QStringLiteral("Pouvoirs modérés");
    default: return QStringLiteral("Sans pouvoir");
    }
}

ProfileTable defaultProfileTable()
{
    ProfileTable t;
    t.entries.append(ProfileEntry{DefaultProfileName, QString(), 1});
    return t;
}

// Each record is written as marker, name, password, level, last-opened flag, a "0" and 255 blank
// codes. The level is clamped to 1..3, and only the entry named lastOpened gets "1".
QByteArray encodeProfileTable(const ProfileTable &table)
{
    QByteArray out;
    out.reserve(table.entries.size() * ProfileRecordSize);
    for (const ProfileEntry &e : table.entries) {
        out.append(encodeField(MarkerWord, 10));
        out.append(encodeText(e.name, ProfileFieldLength));
        out.append(encodeText(e.password, ProfileFieldLength));
        out.append(encodeField(QByteArray::number(qBound(1, e.level, 3)), 1));
        out.append(encodeField(e.name == table.lastOpened ? "1" : "0", 1));
        out.append(encodeField("0", 1));
        out.append(encodeField(QByteArray(), 255));
    }
    return out;
}

// Records are whole ProfileRecordSize slices, and bytes after the last whole record are read as
// nothing but count toward damaged. dropped counts records skipped for any reason, while
// undecodable counts only those whose fields are not codes.
ProfileTable decodeProfileTable(const QByteArray &bytes, int *dropped, bool *damaged)
{
    ProfileTable t;
    int lost = 0;
    int undecodable = 0;
    bool adminRecord = false;
    QString marked;
    const qsizetype count = bytes.size() / ProfileRecordSize;
    QByteArray field;
    for (qsizetype r = 0; r < count; ++r) {
        const char *rec = bytes.constData() + r * ProfileRecordSize;
        ProfileEntry e;
        QByteArray level, last;
        // The offsets are fixed: 30 follows the 10-code marker, 180 is the password, 330 and 333
        // are the level and the last-opened flag. They match encodeProfileTable's order only while
        // ProfileFieldLength is 50.
        if (!decodeField(rec + 30, ProfileFieldLength, field)) {
            ++lost;
            ++undecodable;
            continue;
        }
        e.name = fieldText(field);
        if (!decodeField(rec + 180, ProfileFieldLength, field) || !decodeField(rec + 330, 1, level)
            || !decodeField(rec + 333, 1, last)) {
            ++lost;
            ++undecodable;
            continue;
        }
        e.password = fieldText(field);
        bool ok = false;
        // A level that is missing or outside 1..3 becomes 3, the level without rights.
        e.level = level.trimmed().toInt(&ok);
        if (!ok || e.level < 1 || e.level > 3)
            e.level = 3;
        // Names are unique without regard to case, so "Salon" after "salon" is dropped and only
        // the first is kept.
        if (!isUsableName(e.name) || t.indexOfIgnoringCase(e.name) >= 0) {
            ++lost;
            continue;
        }
        // The default profile always has full rights, whatever the file says.
        if (e.name == DefaultProfileName) {
            e.level = 1;
            adminRecord = true;
        }
        // Only the first record flagged as last opened counts.
        if (last.trimmed().toInt() > 0 && marked.isEmpty())
            marked = e.name;
        t.entries.append(e);
    }
    // The default profile is always index 0 afterwards: it is moved there, or added without a
    // password when the file lacks it. remove relies on this.
    const int admin = t.indexOf(DefaultProfileName);
    if (admin > 0)
        t.entries.move(admin, 0);
    else if (admin < 0)
        t.entries.prepend(ProfileEntry{DefaultProfileName, QString(), 1});
    t.lastOpened = marked;
    if (dropped)
        *dropped = lost;
    // A list file is written only with two records or more, the default profile's among them, each made
    // of codes: anything else but an empty file (which marks a copy kept beside the program) is not a
    // profile list (a damaged file, or another file written over it).
    if (damaged)
        *damaged = !bytes.isEmpty()
                   && (count < 2 || bytes.size() % ProfileRecordSize != 0 || undecodable > 0 || !adminRecord);
    return t;
}

// The name is cut to ProfileFieldLength characters and then shortened until its stored bytes fit.
QString fitProfileName(const QString &name)
{
    return storedFitting(firstCharacters(name.trimmed(), ProfileFieldLength), ProfileFieldLength).trimmed();
}

// A name longer than ProfileFieldLength characters is only cut to that count and still fits.
// Example, for a field of 50: 30 ASCII letters and 10 CJK characters need 60 bytes, fitProfileName
// cuts them shorter, and the result is false.
bool profileNameFits(const QString &name)
{
    const QString wanted = firstCharacters(name.trimmed(), ProfileFieldLength);
    return fitProfileName(name) == wanted;
}

// The dot is forbidden too, so neither "." nor ".." can name a profile directory.
bool profileNameHasForbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|.");
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// An empty password stays empty, which means no password. Example of the result: "$P2$600000$"
// followed by 12 salt characters, "$" and 24 key characters (9 and 18 bytes in unpadded URL-safe
// Base64).
QString hashProfilePassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(SaltBytes, '\0');
    for (int i = 0; i < SaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = pbkdf2HmacSha256(password.toUtf8(), salt, HashRounds, KeyBytes);
    return HashPrefixV2 + QString::number(HashRounds) + u'$' + QString::fromLatin1(salt.toBase64(B64)) + u'$'
           + QString::fromLatin1(key.toBase64(B64));
}

namespace {
struct StoredHash {
    QByteArray salt;
    QByteArray key;
    int rounds = 0;
};

// Only the URL-safe alphabet is taken, so '+', '/', '=' and whitespace are refused. The decoded
// length must be exact.
bool decodeB64(const QString &text, qsizetype bytes, QByteArray &out)
{
    for (QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            return false;
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(), B64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != bytes)
        return false;
    out = r.decoded;
    return true;
}

// "$P1$" salt "$" key, or "$P2$" rounds "$" salt "$" key.
bool splitHash(const QString &stored, StoredHash &h)
{
    // Example of a V1 string: "$P1$", 12 salt characters, "$" and 32 key characters (24 bytes).
    // That makes 49 characters with '$' at index 16.
    if (stored.startsWith(HashPrefixV1)) {
        if (stored.size() != 49 || stored.at(16) != u'$')
            return false;
        h.rounds = HashRoundsV1;
        return decodeB64(stored.mid(4, 12), SaltBytes, h.salt) && decodeB64(stored.mid(17), KeyBytesV1, h.key);
    }
    if (!stored.startsWith(HashPrefixV2))
        return false;
    const QStringList parts = stored.mid(4).split(u'$');
    // The round count must be 1 to 8 digits without a leading zero, so a stored text has one
    // spelling for each count.
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 8 || parts[0].startsWith(u'0'))
        return false;
    for (QChar c : parts[0])
        if (c < u'0' || c > u'9')
            return false;
    h.rounds = parts[0].toInt();
    return h.rounds >= 1 && decodeB64(parts[1], SaltBytes, h.salt) && decodeB64(parts[2], KeyBytes, h.key);
}
} // namespace

bool isProfilePasswordHash(const QString &stored)
{
    StoredHash h;
    return splitHash(stored, h);
}

// A stored text that is not a hash (a clear password of an older file), a V1 hash or one with
// fewer than HashRounds rounds is rehashed at the next successful login. No password needs
// nothing.
bool profilePasswordNeedsRehash(const QString &stored)
{
    if (stored.isEmpty())
        return false;
    StoredHash h;
    return !splitHash(stored, h) || stored.startsWith(HashPrefixV1) || h.rounds < HashRounds;
}

bool profilePasswordMatches(const QString &stored, const QString &typed)
{
    StoredHash h;
    // The key is derived with the stored salt, round count and key length, so V1 and V2 entries
    // are both checked. Otherwise an empty stored value matches only an empty typed password.
    if (splitHash(stored, h))
        return constantTimeEqual(pbkdf2HmacSha256(typed.toUtf8(), h.salt, h.rounds, int(h.key.size())), h.key);
    // Empty, or an entry of an older file written in clear.
    return constantTimeEqual(stored.toUtf8(), typed.toUtf8());
}

QString profileListFile() { return configFilesDir() + product::name + QStringLiteral(".utl"); }

// No configuration directory or no list file is the normal one-profile state: the default table
// with no failure text. On a read failure or damage the default table is still returned, so
// callers must test failure before using it.
ProfileTable OpenFichier_Utilisateur(QString *failure)
{
    if (failure)
        failure->clear();
    QByteArray bytes;
    const QString path = profileListFile();
    if (configFilesDir().isEmpty() || !QFileInfo::exists(path))
        return defaultProfileTable();
    int error = 0;
    if (!readFileBytes(path, bytes, &error)) {
        // A list that cannot be read is never taken for "no list": that would open the default profile
        // with full rights.
        if (failure)
            *failure = QStringLiteral("Le fichier des profils de configuration '") + path
                       + QStringLiteral("' ne peut pas être lu (") + errorDescription(error)
                       + QStringLiteral(").\r\nLe programme ne peut pas démarrer sans lui.");
        return defaultProfileTable();
    }
    bool damaged = false;
    const ProfileTable table = decodeProfileTable(bytes, nullptr, &damaged);
    if (!damaged)
        return table;
    // The same rule as a damaged profile file: the file goes aside, and the start stops instead of giving
    // the default table's full rights.
    int moveError = 0;
    // The damaged file is renamed with a numbered ".bad" suffix. An empty result means it could
    // not be moved, and moveError tells why.
    const QString kept = moveAsideNumbered(path, QStringLiteral(".bad"), &moveError);
    if (failure)
        *failure = QStringLiteral("Le fichier des profils de configuration '") + path
                   + QStringLiteral("' est endommagé : il ne contient pas une liste de profils valide.\r\n")
                   + (kept.isEmpty() ? QStringLiteral("Il n'a pas pu être mis de côté (") + errorDescription(moveError)
                                           + QStringLiteral(").")
                                     : QStringLiteral("Il est conservé sous le nom :\r\n") + kept)
                   + QStringLiteral("\r\nLe programme ne peut pas démarrer : remettez une copie valide de ce fichier, "
                                    "ou supprimez-le pour revenir au seul profil 'administrateur'.");
    return defaultProfileTable();
}

// Clear passwords in the caller's table are hashed in place before anything else, even when the
// save then fails.
bool SaveFichier_Utilisateur(ProfileTable &table)
{
    for (ProfileEntry &e : table.entries)
        if (!e.password.isEmpty() && !isProfilePasswordHash(e.password))
            e.password = hashProfilePassword(e.password);
    const QString path = profileListFile();
    if (configFilesDir().isEmpty())
        return false;
    // Held by the callers that read the list again before their change (rereadTable).
    FileLock lock(path);
    int error = lock.error();
    // A table of fewer than two profiles is stored as no file at all, matching decodeProfileTable,
    // which calls a one-record file damaged.
    if (lock.locked() && table.entries.size() < 2) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        // A remove that fails is reported as error 75.
        error = 75;
    } else if (lock.locked()) {
        // The writer commits all bytes at once with owner-only mode 0600; a failed open, append or
        // commit leaves error set for the report below.
        AtomicFileWriter w(path);
        w.setMode(0600);
        const QByteArray bytes = encodeProfileTable(table);
        if (w.open(&error) && w.append(bytes.constData(), bytes.size(), &error) && w.commit(&error))
            return true;
    }
    raiseError(error);
    reportError(QStringLiteral("SaveFichier_Utilisateur"), QStringLiteral("Fichier:") + path);
    return false;
}

// Levels other than 1, 2 and 3 change nothing. Example: going 3, then 2, then 1 saves the settings
// only at the first restriction, so level 1 restores the values from before any restriction.
void AppliqueDroits(int level)
{
    Configuration &c = config();
    Authorisations &saved = fileAuthorisations();
    // Full rights restore what was saved, forget the copy and always allow changes to the
    // configuration.
    if (level == 1) {
        if (saved.saved) {
            for (auto it = saved.values.cbegin(); it != saved.values.cend(); ++it)
                c.set(it.key(), it.value());
            saved = Authorisations{};
        }
        c.set(u"GlobSecuAutorModifConfig", true);
        return;
    }
    if (level != 2 && level != 3)
        return;
    if (!saved.saved) {
        for (const QString &n : restrictedSettings())
            saved.values.insert(n, c.value(n));
        saved.saved = true;
    }
    for (const QString &n : restrictedSettings())
        c.set(n, false);
    // This runs after the loop above, so level 2 keeps SafeDelInProgress on and level 3 leaves it
    // off.
    c.set(u"SafeDelInProgress", level == 2);
}

// ---------------------------------------------------------------------------------------------------

namespace {
// Set through setProfileChangeSink; tellChange passes it the global session's caption suffix and
// does nothing while it is empty.
std::function<void(const QString &)> &changeSink()
{
    static std::function<void(const QString &)> s;
    return s;
}
void tellChange()
{
    if (changeSink())
        changeSink()(profileSession().captionSuffix());
}
} // namespace

void setProfileChangeSink(std::function<void(const QString &captionSuffix)> sink) { changeSink() = std::move(sink); }

namespace {
// Before a change of the list: the table as the file holds it now, read under the file's lock that the
// caller holds until its write, so that a profile another program added or changed meanwhile stays. No
// file (a table of one profile is never written) or one that cannot be read leaves the table as it was.
void rereadTable(ProfileTable &table)
{
    if (!QFileInfo::exists(profileListFile()))
        return;
    QString why;
    ProfileTable now = OpenFichier_Utilisateur(&why);
    if (why.isEmpty())
        table = now;
}
} // namespace

// A failure clears nothing beyond the borrowed profile: m_table still receives the default table
// OpenFichier_Utilisateur returns, and the result is false.
bool ProfileSession::load(QString *failure)
{
    QString why;
    m_table = OpenFichier_Utilisateur(&why);
    m_borrowed.clear();
    if (failure)
        *failure = why;
    return why.isEmpty();
}

// Saved authorisations are dropped, not restored, and the open profile goes back to the default
// name.
void ProfileSession::reset()
{
    m_table = defaultProfileTable();
    m_borrowed.clear();
    fileAuthorisations() = Authorisations{};
    setOpenProfileName(DefaultProfileName);
}

// Rights are reapplied and the change is told even when the save fails; only the return value
// shows the failure.
bool ProfileSession::store()
{
    // A last-opened name that is gone, for example a removed profile, becomes the open profile so
    // that a record keeps the flag.
    if (m_table.entries.size() >= 2 && m_table.indexOf(m_table.lastOpened) < 0)
        m_table.lastOpened = openProfile();
    const bool ok = SaveFichier_Utilisateur(m_table);
    // A borrowed profile that no longer exists gives its rights back.
    if (m_table.indexOf(m_borrowed) < 0)
        m_borrowed.clear();
    AppliqueDroits(currentRightsLevel());
    if (this == &profileSession())
        tellChange();
    return ok;
}

int ProfileSession::DroitsProfil(const QString &name) const
{
    const int i = m_table.indexOf(name);
    return i < 0 ? 0 : m_table.entries[i].level;
}

QString ProfileSession::ProfilDernier() const
{
    if (m_table.entries.size() < 2 || m_table.indexOf(m_table.lastOpened) < 0)
        return QString();
    return m_table.lastOpened;
}

QString ProfileSession::openProfile() const { return openProfileName(); }

// Borrowed rights win over the open profile's rights.
int ProfileSession::currentRightsLevel() const
{
    const int level = DroitsProfil(m_borrowed.isEmpty() ? openProfile() : m_borrowed);
    // A name the table does not hold (a profile removed by hand) has no rights.
    return level == 0 ? 3 : level;
}

bool ProfileSession::checkPassword(const QString &name, const QString &typed) const
{
    const int i = m_table.indexOf(name);
    return i >= 0 && profilePasswordMatches(m_table.entries[i].password, typed);
}

// Only called after the password was checked, since typed becomes the new hash. With a lone
// default profile and no list file, the new hash stays in memory, because saving would only remove
// the file.
bool ProfileSession::upgradeAfterLogin(const QString &name, const QString &typed)
{
    const int i = m_table.indexOf(name);
    if (i < 0 || !profilePasswordNeedsRehash(m_table.entries[i].password))
        return true;
    m_table.entries[i].password = hashProfilePassword(typed);
    if (m_table.entries.size() < 2 && !QFile::exists(profileListFile()))
        return true;
    return SaveFichier_Utilisateur(m_table);
}

// The directory is recreated first, then the table is reread under the lock. The reread table is
// kept only if it still has the profile, otherwise the table in memory stays.
bool ProfileSession::open(const QString &name)
{
    if (m_table.indexOf(name) < 0)
        return false;
    setOpenProfileName(name);
    // A profile whose directory went away gets it back: its files are written there.
    RepertoireProfil(name, true);
    m_borrowed.clear();
    FileLock lock(profileListFile());
    {
        ProfileTable now = m_table;
        rereadTable(now);
        if (now.indexOf(name) >= 0)
            m_table = now;
    }
    m_table.lastOpened = name;
    bool ok = true;
    // A single-profile table with no file is left without a file.
    if (m_table.entries.size() >= 2 || QFile::exists(profileListFile()))
        ok = SaveFichier_Utilisateur(m_table);
    AppliqueDroits(currentRightsLevel());
    if (this == &profileSession())
        tellChange();
    return ok;
}

// Saved authorisations are forgotten before the open profile's rights are applied.
void ProfileSession::applyOpenRights()
{
    // A configuration just read holds the profile's own authorisations.
    fileAuthorisations() = Authorisations{};
    AppliqueDroits(currentRightsLevel());
}

// Returns false for a wrong password, and also when the named profile is already open; in that
// case alreadyOpen is set so the caller can tell the two apart.
bool ProfileSession::borrow(const QString &name, const QString &typed, bool *alreadyOpen)
{
    if (alreadyOpen)
        *alreadyOpen = false;
    if (!checkPassword(name, typed))
        return false;
    if (name == openProfile()) {
        if (alreadyOpen)
            *alreadyOpen = true;
        return false;
    }
    upgradeAfterLogin(name, typed);
    m_borrowed = name;
    AppliqueDroits(DroitsProfil(name));
    if (this == &profileSession())
        tellChange();
    return true;
}

bool ProfileSession::giveBack()
{
    if (m_borrowed.isEmpty())
        return false;
    m_borrowed.clear();
    AppliqueDroits(currentRightsLevel());
    if (this == &profileSession())
        tellChange();
    return true;
}

// Checks run in this order: empty name, name cut by its bytes, forbidden character, duplicate
// ignoring case, directory. The duplicate check runs again after the reread under the lock, since
// another program may have added the same name.
ProfileSession::Refusal ProfileSession::create(const QString &name, const QString &password, int level)
{
    const QString n = fitProfileName(name);
    if (n.isEmpty())
        return Refusal::EmptyName;
    // Never a shorter name than the one typed, made without a word.
    if (!profileNameFits(name))
        return Refusal::TooLong;
    if (profileNameHasForbiddenCharacter(n))
        return Refusal::ForbiddenCharacter;
    if (m_table.indexOfIgnoringCase(n) >= 0)
        return Refusal::Exists;
    // The directory is created before the lock is taken, so a refusal found after the reread can
    // leave it behind.
    const QString dir = RepertoireProfil(n, true);
    if (dir.isEmpty() || !QDir(dir).exists())
        return Refusal::NoDirectory;
    FileLock lock(profileListFile());
    rereadTable(m_table);
    if (m_table.indexOfIgnoringCase(n) >= 0)
        return Refusal::Exists;
    // The password is cut to ProfileFieldLength characters before hashing; an empty one gives no
    // password. Refusal::None is returned whatever store reports.
    m_table.entries.append(ProfileEntry{n, hashProfilePassword(password.left(ProfileFieldLength)), qBound(1, level, 3)});
    store();
    return Refusal::None;
}

// An unknown name gives Refusal::EmptyName. No optional password keeps the stored one, while an
// empty string removes it.
ProfileSession::Refusal ProfileSession::edit(const QString &name, const std::optional<QString> &password, int level)
{
    FileLock lock(profileListFile());
    rereadTable(m_table);
    const int i = m_table.indexOf(name);
    if (i < 0)
        return Refusal::EmptyName;
    ProfileEntry &e = m_table.entries[i];
    if (password)
        e.password = hashProfilePassword(password->left(ProfileFieldLength));
    // The default profile's level is never changed and stays 1.
    if (name != DefaultProfileName)
        e.level = qBound(1, level, 3);
    store();
    return Refusal::None;
}

ProfileSession::Refusal ProfileSession::remove(const QString &name, bool *directoryLeft)
{
    if (directoryLeft)
        *directoryLeft = false;
    const int i = m_table.indexOf(name);
    // Index 0 is the default profile after decoding, so i <= 0 protects it along with unknown
    // names; the open profile cannot be removed either.
    if (i <= 0 || name == DefaultProfileName || name == openProfile())
        return Refusal::Protected;
    const QString dir = RepertoireProfil(name, false);
    if (!dir.isEmpty() && QDir(dir).exists()) {
        const QString base = dir + product::name;
        // The profile's own files are deleted by name. rmdir only removes an empty directory, so
        // any other file keeps it, and directoryLeft reports that.
        for (const char *suffix : {".cfg", ".cfg.bak", ".enc", ".enc.bak", ".rsm", ".tv1", ".log", "-ImagesIgnorees.txt"})
            QFile::remove(base + QLatin1String(suffix));
        QDir().rmdir(dir);
        if (QDir(dir).exists() && directoryLeft)
            *directoryLeft = true;
    }
    // The entry is removed only if the reread table still has it, not at index 0.
    FileLock lock(profileListFile());
    rereadTable(m_table);
    if (const int now = m_table.indexOf(name); now > 0)
        m_table.entries.removeAt(now);
    store();
    return Refusal::None;
}

// Empty with a single profile. Example: open "salon" with the default profile borrowed gives "
// [salon/administrateur] ".
QString ProfileSession::captionSuffix() const
{
    if (m_table.entries.size() < 2)
        return QString();
    if (m_borrowed.isEmpty())
        return QStringLiteral(" [") + openProfile() + QStringLiteral("] ");
    return QStringLiteral(" [") + openProfile() + u'/' + m_borrowed + QStringLiteral("] ");
}

ProfileSession &profileSession()
{
    static ProfileSession s;
    return s;
}

int currentRightsLevel() { return profileSession().currentRightsLevel(); }

// The global session is loaded, then the profile is chosen: the requested name, else the last
// opened one, else the default. A profile with a password needs askPassword to return a text; no
// callback, or nullopt, refuses.
bool openProfileWithoutDialog(const QString &requested, const std::function<std::optional<QString>()> &askPassword,
                              QString *refusal)
{
    ProfileSession &s = profileSession();
    QString failure;
    if (!s.load(&failure)) {
        if (refusal)
            *refusal = failure;
        return false;
    }
    const QString last = s.ProfilDernier();
    const QString name = !requested.isEmpty() ? requested : last.isEmpty() ? DefaultProfileName : last;
    const int i = s.table().indexOf(name);
    // Sets the refusal text when asked for and returns false, so each refusal is one return.
    auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (i < 0)
        return refuse(QStringLiteral("Profil de configuration inconnu : ") + name);
    if (!s.table().entries[i].password.isEmpty()) {
        const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
        if (!typed)
            return refuse(QStringLiteral("Le profil de configuration '") + name + QStringLiteral("' demande un mot de passe."));
        if (!s.checkPassword(name, *typed))
            return refuse(QStringLiteral("Mot de passe incorrect pour le profil de configuration '") + name + u'\'');
        s.upgradeAfterLogin(name, *typed);
    }
    // Passwords an older version left in clear are hashed here too, as the window does when it stores the
    // table.
    bool clear = false;
    // A single clear password is enough to save the whole table, which hashes all of them.
    for (const ProfileEntry &e : s.table().entries)
        clear = clear || (!e.password.isEmpty() && !isProfilePasswordHash(e.password));
    if (clear)
        SaveFichier_Utilisateur(s.table());
    setOpenProfileName(name);
    AppliqueDroits(s.currentRightsLevel());
    // Full rights opened without a password while other profiles are restricted: said plainly.
    if (s.table().entries[i].password.isEmpty() && s.table().entries[i].level == 1)
        warnWhenRestrictionsCanBeLifted(QStringLiteral("Ouverture du profil de configuration '") + name + u'\'');
    return true;
}

bool checkProfilePassword(const QString &name, const QString &typed)
{
    return profileSession().checkPassword(name, typed);
}

namespace {

// Example: "/a/b" gives "/a". Both "/a" and a path without a slash give "/".
QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The absolute path with every link of its existing part resolved and "." and ".." taken out, as the
// kernel would walk it; the part that does not exist yet is kept as written.
QString resolvedPath(const QString &path, int depth = 0)
{
    QString abs = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    while (abs.size() > 1 && abs.endsWith(u'/'))
        abs.chop(1);
    const QByteArray encoded = QFile::encodeName(abs);
    // realpath only succeeds when the whole path exists. Otherwise the parent is resolved
    // recursively and the last name is joined lexically. Example: "/home/u/cfg/../new" with no
    // "new" gives the parent "/home/u" and then "/home/u/new".
    if (char *real = ::realpath(encoded.constData(), nullptr)) {
        const QString r = QFile::decodeName(real);
        std::free(real);
        return r;
    }
    // The depth cap of 40 ends link loops and very deep recursion with a lexical clean.
    if (abs == u'/' || depth > 40)
        return QDir::cleanPath(abs);
    const QString parent = resolvedPath(parentPath(abs), depth + 1);
    const QString name = abs.mid(abs.lastIndexOf(u'/') + 1);
    if (name.isEmpty() || name == u'.')
        return parent;
    // ".." applies to the already resolved parent, so a link in the parent is followed before
    // going up.
    if (name == QStringLiteral(".."))
        return parentPath(parent);
    const QString joined = parent == u'/' ? parent + name : parent + u'/' + name;
    // A link whose target does not exist yet: a write through it would create that target.
    struct stat st;
    const QByteArray joinedName = QFile::encodeName(joined);
    // A dangling link is followed by its text: a relative target joins the resolved parent, then
    // is resolved again.
    if (::lstat(joinedName.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(joinedName.constData(), target, sizeof target - 1);
        if (n > 0) {
            const QString t = QFile::decodeName(QByteArray(target, n));
            return resolvedPath(QDir::isAbsolutePath(t) ? t : parent + u'/' + t, depth + 1);
        }
    }
    return joined;
}

// The boundary is a '/', so "/a/cfg2" is not inside "/a/cfg".
bool inside(const QString &path, const QString &dir)
{
    return path == dir || path.startsWith(dir.endsWith(u'/') ? dir : dir + u'/');
}

} // namespace

// Both the target and each program directory are resolved, so a link or ".." path into them is
// still caught. Empty directories are skipped.
bool isInsideProgramDirectories(const QString &path)
{
    if (path.isEmpty())
        return false;
    const AppDirs &d = appDirs();
    QStringList dirs{d.userCfgDir, d.commonCfgDir, d.logDir, configFilesDir()};
    // The parent of the session directory is added too, so another run's session directory is
    // covered as well.
    if (!d.sessionDir.isEmpty()) {
        dirs << d.sessionDir;
        // The private base that holds every run's session directory.
        dirs << parentPath(QDir::cleanPath(d.sessionDir));
    }
    const QString target = resolvedPath(path);
    for (const QString &dir : std::as_const(dirs))
        if (!dir.isEmpty() && inside(target, resolvedPath(dir)))
            return true;
    return false;
}

// True means the path was refused and a box was already shown; false means the caller may go on.
bool refuseProgramDirectoryTarget(const QString &path, const QString &procedure)
{
    if (!isInsideProgramDirectories(path))
        return false;
    showBox(QStringLiteral("Procédure : ") + procedure + QStringLiteral("\r\n\r\nLe fichier '") + path
                + QStringLiteral("' se trouve dans un répertoire où le programme garde sa configuration, ses profils "
                                 "ou ses fichiers de session.\r\nChoisissez un autre emplacement."),
            Box::Exclamation, product::title(QStringLiteral("Opération impossible")));
    return true;
}

namespace {
ProfileDialogAsker &askerSlot()
{
    static ProfileDialogAsker a;
    return a;
}
} // namespace

void setProfileDialogAsker(ProfileDialogAsker asker) { askerSlot() = std::move(asker); }

const ProfileDialogAsker &profileDialogAsker() { return askerSlot(); }

// In a Borrow request with list presentation the open profile is left out of the names. Names are
// sorted ignoring case.
ProfileDialogRequest profileDialogRequest(ProfileDialogRequest::Kind kind)
{
    const ProfileSession &s = profileSession();
    ProfileDialogRequest r;
    r.kind = kind;
    r.listPresentation = config().number(u"Utili.Presenta") == 1;
    for (const ProfileEntry &e : s.table().entries)
        if (kind != ProfileDialogRequest::Kind::Borrow || !r.listPresentation || e.name != s.openProfile())
            r.names << e.name;
    r.names.sort(Qt::CaseInsensitive);
    // Borrow starts on the first sorted name in the list presentation, and on entries.first()
    // otherwise, which is the default profile after decoding. Other kinds start on the open
    // profile.
    if (kind == ProfileDialogRequest::Kind::Borrow)
        r.initialName = r.listPresentation ? (r.names.isEmpty() ? QString() : r.names.first())
                                           : s.table().entries.first().name;
    else
        r.initialName = s.openProfile();
    return r;
}

// The third parameter is ignored. An accepted password also upgrades the stored hash if it needs
// it.
ProfileCheck checkProfileDialog(const QString &name, const QString &password, bool)
{
    const ProfileSession &s = profileSession();
    const int i = s.table().indexOf(name);
    if (i < 0)
        return ProfileCheck::UnknownName;
    if (!profilePasswordMatches(s.table().entries[i].password, password))
        return ProfileCheck::WrongPassword;
    profileSession().upgradeAfterLogin(name, password);
    return ProfileCheck::Accepted;
}

bool borrowFromDialog(const QString &name, const QString &password)
{
    bool already = false;
    if (profileSession().borrow(name, password, &already)) {
        // Full rights opened without a password are never given silently.
        const int i = profileSession().table().indexOf(name);
        if (i >= 0 && profileSession().table().entries[i].password.isEmpty() && profileSession().DroitsProfil(name) == 1)
            warnWhenRestrictionsCanBeLifted(QStringLiteral("Ouvrir les pouvoirs d'un autre utilisateur dans la session actuelle"));
        return true;
    }
    if (already)
        showBox(QStringLiteral("Procédure : Ouvrir les pouvoirs d'un autre utilisateur dans la session actuelle\r\n\r\n"
                               " L'utilisateur courant est déjà '")
                    + name + QStringLiteral("' !"),
                Box::Information, product::title(QStringLiteral("Opération annulée")));
    return false;
}

// False as soon as a full-rights profile has a password. Otherwise true only when some profile is
// restricted. Example: the default profile at level 1 without a password and "salon" at level 3
// gives true.
bool restrictionsCanBeLifted(const ProfileTable &table)
{
    bool restricted = false;
    for (const ProfileEntry &e : table.entries) {
        if (e.level == 1 && !e.password.isEmpty())
            return false;
        restricted = restricted || e.level != 1;
    }
    return restricted;
}

QString restrictionsCanBeLiftedText()
{
    return QStringLiteral("Aucun profil aux pleins pouvoirs n'a de mot de passe : n'importe qui peut ouvrir le profil '")
           + DefaultProfileName
           + QStringLiteral("' ou ses pouvoirs, et lever ainsi les restrictions des autres profils.\r\n"
                            "Donnez un mot de passe au profil '")
           + DefaultProfileName + QStringLiteral("' (configuration, profils, « Editer... ») pour qu'elles tiennent.");
}

void warnWhenRestrictionsCanBeLifted(const QString &procedure)
{
    if (restrictionsCanBeLifted(profileSession().table()))
        showBox(QStringLiteral("Procédure : ") + procedure + QStringLiteral("\r\n\r\n") + restrictionsCanBeLiftedText(),
                Box::Exclamation, product::title(QStringLiteral("Profils sans protection")));
}

QString profileForbiddenCharactersText()
{
    return QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\r\n\\ / : * ? \" < > | .");
}

void showProfileRefusal(ProfileSession::Refusal refusal, const QString &name)
{
    const QString impossible = product::title(QStringLiteral("Opération impossible"));
    switch (refusal) {
    case ProfileSession::Refusal::ForbiddenCharacter:
        showBox(profileForbiddenCharactersText(), Box::Information, impossible);
        break;
    case ProfileSession::Refusal::Exists:
        showBox(QStringLiteral("Procédure : Création d'un nouveau profil\r\nLe profil '") + fitProfileName(name)
                    + QStringLiteral("' existe déjà."),
                Box::Information, impossible);
        break;
    case ProfileSession::Refusal::TooLong:
        showBox(QStringLiteral("Procédure : Création d'un nouveau profil\r\nLe nom '") + firstCharacters(name.trimmed(), ProfileFieldLength)
                    + QStringLiteral("' est trop long pour être enregistré : un nom tient en ") + QString::number(ProfileFieldLength)
                    + QStringLiteral(" caractères, et en moins quand il en contient d'autres que ceux de l'alphabet latin "
                                     "(lettres accentuées comprises).\r\nRaccourcissez-le."),
                Box::Information, impossible);
        break;
    case ProfileSession::Refusal::None:
        break;
    // EmptyName, NoDirectory and Protected only beep, and only when a prompter is set.
    default:
        if (Prompter *p = services().prompter)
            p->beep();
        break;
    }
}

} // namespace au
