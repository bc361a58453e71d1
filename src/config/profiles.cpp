#include "config/profiles.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/paths.h"
#include "base/pbkdf2.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

namespace au {

namespace {

constexpr int BlankCode = 300; // a blank, kept apart from the byte values 0..255
const QByteArray MarkerWord = QByteArrayLiteral("AURAL");
const QString HashPrefix = QStringLiteral("$P1$");
constexpr int HashRounds = 100000;
constexpr int SaltBytes = 9;
constexpr int KeyBytes = 24;
constexpr auto B64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

void appendCode(QByteArray &out, int code)
{
    out.append(char(code / 100)).append(char(code / 10 % 10)).append(char(code % 10));
}

// `length` characters' room: the UTF-8 bytes of the text, then blanks.
QByteArray encodeField(const QByteArray &utf8, int length)
{
    QByteArray out;
    out.reserve(length * 3);
    for (int i = 0; i < length; ++i)
        appendCode(out, i < utf8.size() ? uchar(utf8[i]) : BlankCode);
    return out;
}

// The longest start of the text whose UTF-8 bytes fit: a character is never cut.
QByteArray utf8Fitting(const QString &text, int length)
{
    QString t = text;
    while (t.toUtf8().size() > length)
        t.chop(t.size() >= 2 && t.at(t.size() - 1).isLowSurrogate() ? 2 : 1);
    return t.toUtf8();
}

QByteArray encodeText(const QString &text, int length) { return encodeField(utf8Fitting(text, length), length); }

// The bytes of a field, or false when it is not made of codes.
bool decodeField(const char *p, int length, QByteArray &out)
{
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
    return isSafeComponent(name) && name.toUtf8().size() <= ProfileFieldLength;
}

struct Authorisations {
    bool saved = false;
    QHash<QString, QVariant> values;
};

Authorisations &fileAuthorisations()
{
    static Authorisations a;
    return a;
}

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

ProfileTable decodeProfileTable(const QByteArray &bytes, int *dropped)
{
    ProfileTable t;
    int lost = 0;
    QString marked;
    const qsizetype count = bytes.size() / ProfileRecordSize;
    QByteArray field;
    for (qsizetype r = 0; r < count; ++r) {
        const char *rec = bytes.constData() + r * ProfileRecordSize;
        ProfileEntry e;
        QByteArray level, last;
        if (!decodeField(rec + 30, ProfileFieldLength, field)) {
            ++lost;
            continue;
        }
        e.name = fieldText(field);
        if (!decodeField(rec + 180, ProfileFieldLength, field) || !decodeField(rec + 330, 1, level)
            || !decodeField(rec + 333, 1, last)) {
            ++lost;
            continue;
        }
        e.password = fieldText(field);
        bool ok = false;
        e.level = level.trimmed().toInt(&ok);
        if (!ok || e.level < 1 || e.level > 3)
            e.level = 3;
        if (!isUsableName(e.name) || t.indexOfIgnoringCase(e.name) >= 0) {
            ++lost;
            continue;
        }
        if (e.name == DefaultProfileName)
            e.level = 1;
        if (last.trimmed().toInt() > 0 && marked.isEmpty())
            marked = e.name;
        t.entries.append(e);
    }
    const int admin = t.indexOf(DefaultProfileName);
    if (admin > 0)
        t.entries.move(admin, 0);
    else if (admin < 0)
        t.entries.prepend(ProfileEntry{DefaultProfileName, QString(), 1});
    t.lastOpened = marked;
    if (dropped)
        *dropped = lost;
    return t;
}

QString fitProfileName(const QString &name)
{
    return QString::fromUtf8(utf8Fitting(name.trimmed().left(ProfileFieldLength), ProfileFieldLength));
}

bool profileNameHasForbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|.");
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

QString hashProfilePassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(SaltBytes, '\0');
    for (int i = 0; i < SaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = pbkdf2HmacSha256(password.toUtf8(), salt, HashRounds, KeyBytes);
    return HashPrefix + QString::fromLatin1(salt.toBase64(B64)) + u'$' + QString::fromLatin1(key.toBase64(B64));
}

namespace {
bool splitHash(const QString &stored, QByteArray &salt, QByteArray &key)
{
    if (!stored.startsWith(HashPrefix) || stored.size() != 49 || stored.at(16) != u'$')
        return false;
    auto salted = QByteArray::fromBase64Encoding(stored.mid(4, 12).toLatin1(), B64 | QByteArray::AbortOnBase64DecodingErrors);
    auto keyed = QByteArray::fromBase64Encoding(stored.mid(17).toLatin1(), B64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!salted || !keyed || salted.decoded.size() != SaltBytes || keyed.decoded.size() != KeyBytes)
        return false;
    salt = salted.decoded;
    key = keyed.decoded;
    return true;
}
} // namespace

bool isProfilePasswordHash(const QString &stored)
{
    QByteArray s, k;
    return splitHash(stored, s, k);
}

bool profilePasswordMatches(const QString &stored, const QString &typed)
{
    QByteArray salt, key;
    if (splitHash(stored, salt, key))
        return constantTimeEqual(pbkdf2HmacSha256(typed.toUtf8(), salt, HashRounds, KeyBytes), key);
    // Empty, or an entry of an older file written in clear.
    return constantTimeEqual(stored.toUtf8(), typed.toUtf8());
}

QString profileListFile() { return configFilesDir() + product::name + QStringLiteral(".utl"); }

ProfileTable OpenFichier_Utilisateur()
{
    QByteArray bytes;
    const QString path = profileListFile();
    if (configFilesDir().isEmpty() || !QFile::exists(path) || !readFileBytes(path, bytes))
        return defaultProfileTable();
    return decodeProfileTable(bytes);
}

bool SaveFichier_Utilisateur(ProfileTable &table)
{
    for (ProfileEntry &e : table.entries)
        if (!e.password.isEmpty() && !isProfilePasswordHash(e.password))
            e.password = hashProfilePassword(e.password);
    const QString path = profileListFile();
    if (configFilesDir().isEmpty())
        return false;
    int error = 0;
    if (table.entries.size() < 2) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        error = 75;
    } else {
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

void AppliqueDroits(int level)
{
    Configuration &c = config();
    Authorisations &saved = fileAuthorisations();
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
    c.set(u"SafeDelInProgress", level == 2);
}

// ---------------------------------------------------------------------------------------------------

namespace {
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

void ProfileSession::load()
{
    m_table = OpenFichier_Utilisateur();
    m_borrowed.clear();
}

void ProfileSession::reset()
{
    m_table = defaultProfileTable();
    m_borrowed.clear();
    fileAuthorisations() = Authorisations{};
    setOpenProfileName(DefaultProfileName);
}

bool ProfileSession::store()
{
    if (m_table.entries.size() >= 2 && m_table.indexOf(m_table.lastOpened) < 0)
        m_table.lastOpened = openProfile();
    const bool ok = SaveFichier_Utilisateur(m_table);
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

bool ProfileSession::open(const QString &name)
{
    if (m_table.indexOf(name) < 0)
        return false;
    setOpenProfileName(name);
    // A profile whose directory went away gets it back: its files are written there.
    RepertoireProfil(name, true);
    m_borrowed.clear();
    m_table.lastOpened = name;
    bool ok = true;
    if (m_table.entries.size() >= 2 || QFile::exists(profileListFile()))
        ok = SaveFichier_Utilisateur(m_table);
    AppliqueDroits(currentRightsLevel());
    if (this == &profileSession())
        tellChange();
    return ok;
}

void ProfileSession::applyOpenRights()
{
    // A configuration just read holds the profile's own authorisations.
    fileAuthorisations() = Authorisations{};
    AppliqueDroits(currentRightsLevel());
}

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

ProfileSession::Refusal ProfileSession::create(const QString &name, const QString &password, int level)
{
    const QString n = fitProfileName(name);
    if (n.isEmpty())
        return Refusal::EmptyName;
    if (profileNameHasForbiddenCharacter(n))
        return Refusal::ForbiddenCharacter;
    if (m_table.indexOfIgnoringCase(n) >= 0)
        return Refusal::Exists;
    const QString dir = RepertoireProfil(n, true);
    if (dir.isEmpty() || !QDir(dir).exists())
        return Refusal::NoDirectory;
    m_table.entries.append(ProfileEntry{n, hashProfilePassword(password.left(ProfileFieldLength)), qBound(1, level, 3)});
    store();
    return Refusal::None;
}

ProfileSession::Refusal ProfileSession::edit(const QString &name, const std::optional<QString> &password, int level)
{
    const int i = m_table.indexOf(name);
    if (i < 0)
        return Refusal::EmptyName;
    ProfileEntry &e = m_table.entries[i];
    if (password)
        e.password = hashProfilePassword(password->left(ProfileFieldLength));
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
    if (i <= 0 || name == DefaultProfileName || name == openProfile())
        return Refusal::Protected;
    const QString dir = RepertoireProfil(name, false);
    if (!dir.isEmpty() && QDir(dir).exists()) {
        const QString base = dir + product::name;
        for (const char *suffix : {".cfg", ".cfg.bak", ".enc", ".enc.bak", ".rsm", ".tv1", ".log", "-ImagesIgnorees.txt"})
            QFile::remove(base + QLatin1String(suffix));
        QDir().rmdir(dir);
        if (QDir(dir).exists() && directoryLeft)
            *directoryLeft = true;
    }
    m_table.entries.removeAt(i);
    store();
    return Refusal::None;
}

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

bool openProfileWithoutDialog(const QString &requested, const std::function<std::optional<QString>()> &askPassword,
                              QString *refusal)
{
    ProfileSession &s = profileSession();
    s.load();
    const QString last = s.ProfilDernier();
    const QString name = !requested.isEmpty() ? requested : last.isEmpty() ? DefaultProfileName : last;
    const int i = s.table().indexOf(name);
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
    }
    setOpenProfileName(name);
    AppliqueDroits(s.currentRightsLevel());
    return true;
}

bool checkProfilePassword(const QString &name, const QString &typed)
{
    return profileSession().checkPassword(name, typed);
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
    if (kind == ProfileDialogRequest::Kind::Borrow)
        r.initialName = r.listPresentation ? (r.names.isEmpty() ? QString() : r.names.first())
                                           : s.table().entries.first().name;
    else
        r.initialName = s.openProfile();
    return r;
}

ProfileCheck checkProfileDialog(const QString &name, const QString &password, bool)
{
    const ProfileSession &s = profileSession();
    const int i = s.table().indexOf(name);
    if (i < 0)
        return ProfileCheck::UnknownName;
    return profilePasswordMatches(s.table().entries[i].password, password) ? ProfileCheck::Accepted
                                                                           : ProfileCheck::WrongPassword;
}

bool borrowFromDialog(const QString &name, const QString &password)
{
    bool already = false;
    if (profileSession().borrow(name, password, &already))
        return true;
    if (already)
        showBox(QStringLiteral("Procédure : Ouvrir les pouvoirs d'un autre utilisateur dans la session actuelle\r\n\r\n"
                               " L'utilisateur courant est déjà '")
                    + name + QStringLiteral("' !"),
                Box::Information, product::title(QStringLiteral("Opération annulée")));
    return false;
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
    case ProfileSession::Refusal::None:
        break;
    default:
        if (Prompter *p = services().prompter)
            p->beep();
        break;
    }
}

} // namespace au
