/*
 * Tests the profile system: the PBKDF2 helpers, the stored password forms, the fixed-layout list
 * file, ProfileSession's create, edit, remove, open and borrow, the rights each level leaves in
 * the configuration, and the check that keeps exports out of program directories. field, record
 * and unfield build and read list-file bytes by hand, so the layout is checked without the
 * program's own decoder. ProfilesFixture points appDirs at fresh directories and resets the
 * configuration and the shared profileSession before each test. TearDown clears the write-failure
 * hook and resets the session again, so nothing carries over into the next test. Several tests set
 * the open profile name and then call applyOpenRights, in that order, because the rights follow
 * the name.
 */
#include "base/pbkdf2.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configexport.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace au;

namespace {

// The list file's layout written out by hand: three digit bytes per byte of the text, 300 for a blank.
QByteArray field(const QByteArray &text, int room)
{
    // Each byte of text becomes three bytes holding its decimal digits as values 0 to 9, not as
    // ASCII characters: 'A' (65) gives 0, 6, 5. Unused room is code 300, giving 3, 0, 0. Text
    // longer than room is cut.
    QByteArray out;
    for (int i = 0; i < room; ++i) {
        const int code = i < text.size() ? uchar(text[i]) : 300;
        out.append(char(code / 100)).append(char(code / 10 % 10)).append(char(code % 10));
    }
    return out;
}
QByteArray record(const QByteArray &name, const QByteArray &password, char level, bool last)
{
    // The rooms 10, 50, 50, 1, 1, 1 and 255 add up to 368 characters, or 1104 bytes a record. So
    // the name starts at byte 30, the password at 180, the level at 330 and the last-opened flag
    // at 333 of each record.
    return field("UTILS", 10) + field(name, 50) + field(password, 50) + field(QByteArray(1, level), 1)
           + field(last ? "1" : "0", 1) + field("0", 1) + field("", 255);
}
// The bytes of a field read back by hand.
QByteArray unfield(const QByteArray &bytes, int offset, int room)
{
    // Reverses field for room characters starting at byte offset, leaving out the 300 codes.
    QByteArray out;
    for (int i = 0; i < room; ++i) {
        const int code = bytes[offset + 3 * i] * 100 + bytes[offset + 3 * i + 1] * 10 + bytes[offset + 3 * i + 2];
        if (code != 300)
            out.append(char(code));
    }
    return out;
}
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare
    // alike.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the whole buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct ProfilesFixture : ::testing::Test {
    test::FakeServices fakes;
    void SetUp() override
    {
        // Everything in AppDirs is cleared first; the trailing "/" is there because tests append
        // file names directly to these directories.
        appDirs() = AppDirs{};
        appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
        appDirs().logDir = test::freshDir(QStringLiteral("log")) + u'/';
        config().resetDefaults();
        profileSession().reset();
    }
    void TearDown() override
    {
        // Cleared even when a test failed before it could clear the hook itself.
        setAtomicWriteFailureHook({});
        profileSession().reset();
    }
};

} // namespace

TEST(Pbkdf2, AgreesWithAnIndependentImplementation)
{
    // Expected keys from Python's hashlib.pbkdf2_hmac and hmac.
    EXPECT_EQ(pbkdf2HmacSha256("passwd", "salt", 1, 40).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645");
    EXPECT_EQ(pbkdf2HmacSha256("Password", "NaCl", 80000, 40).toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a122583354");
    EXPECT_EQ(hmacSha256(QByteArray(100, 'k'), "message").toHex(),
              "1c28735416d320163f56f81bdbb83d651eed508d184e6b8b03662740a533293e");
    // Inputs of different lengths never compare equal, even when one only adds a trailing NUL, or
    // when one of them is empty.
    EXPECT_TRUE(constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(constantTimeEqual("abc", QByteArray("abc\0", 4)));
    EXPECT_FALSE(constantTimeEqual("", "a"));
}

TEST(ProfilePasswords, StoredFormOpensOnlyWithItsPassword)
{
    // Made with hashlib from the salt 00..08 and the password "mot de passe é".
    const QString stored = QStringLiteral("$P1$AAECAwQFBgcI$5eNFJGdZzRI1AfwxEtb41jyn4KSPaGNN");
    EXPECT_TRUE(isProfilePasswordHash(stored));
    EXPECT_TRUE(profilePasswordMatches(stored, QStringLiteral("mot de passe é")));
    // Matching is case-sensitive, and an empty password never matches a stored hash.
    EXPECT_FALSE(profilePasswordMatches(stored, QStringLiteral("Mot de passe é")));
    EXPECT_FALSE(profilePasswordMatches(stored, QString()));

    const QString fresh = hashProfilePassword(QStringLiteral("Secret42"));
    // New hashes use the P2 form with its round count written out. At 48 characters each one fits
    // the password field.
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("$P2$600000$"))) << "the round count is written";
    EXPECT_EQ(fresh.size(), 48);
    EXPECT_LE(fresh.size(), ProfileFieldLength);
    EXPECT_FALSE(fresh.contains(QStringLiteral("Secret42")));
    // Each call draws a new salt, so hashing the same password twice gives two different strings.
    EXPECT_NE(fresh, hashProfilePassword(QStringLiteral("Secret42"))) << "each hash has its own salt";
    // An empty password is stored as an empty string, and an empty stored form matches only an
    // empty password.
    EXPECT_TRUE(hashProfilePassword(QString()).isEmpty());
    EXPECT_TRUE(profilePasswordMatches(QString(), QString()));
    EXPECT_FALSE(profilePasswordMatches(QString(), QStringLiteral("x")));
}

TEST_F(ProfilesFixture, TheListFileNeverHoldsThePasswordAndIsPrivate)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Léa"), QStringLiteral("Secret42"), 2), ProfileSession::Refusal::None);
    const QByteArray bytes = readAll(profileListFile());
    // Two 1104-byte records: the default profile created by the session, then Léa.
    ASSERT_EQ(bytes.size(), 2 * 1104);
    const QByteArray password = unfield(bytes, 1104 + 180, 50);
    EXPECT_TRUE(password.startsWith("$P2$600000$"));
    EXPECT_FALSE(password.contains("Secret42"));
    // The 24 bytes encode all eight letters with no padding, so this also finds the clear password
    // when it sits inside a longer field.
    EXPECT_FALSE(bytes.contains(field("Secret42", 8).left(24)));
    EXPECT_EQ(unfield(bytes, 1104 + 30, 50), QByteArray("L\xE9" "a")) << "one Windows-1252 byte a letter";
    // The list file must be readable and writable by its owner only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(profileListFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second session loads from disk, which shows that the hash and level were stored and not
    // just kept in memory.
    ProfileSession again;
    again.load();
    EXPECT_TRUE(again.checkPassword(QStringLiteral("Léa"), QStringLiteral("Secret42")));
    EXPECT_FALSE(again.checkPassword(QStringLiteral("Léa"), QStringLiteral("secret42")));
    EXPECT_FALSE(again.checkPassword(QStringLiteral("Léa"), QString()));
    EXPECT_EQ(again.DroitsProfil(QStringLiteral("Léa")), 2);
}

TEST_F(ProfilesFixture, AnOldClearEntryOpensAndIsHashedAtItsNextStore)
{
    // A list written by hand: the default profile with no password, then Paul with a clear
    // password and the last-opened flag.
    ASSERT_TRUE(writeAll(profileListFile(), record("administrateur", "", '1', false) + record("Paul", "Azerty", '3', true)));
    ProfileSession &s = profileSession();
    s.load();
    // A clear entry is compared exactly, so case still counts.
    EXPECT_TRUE(s.checkPassword(QStringLiteral("Paul"), QStringLiteral("Azerty")));
    EXPECT_FALSE(s.checkPassword(QStringLiteral("Paul"), QStringLiteral("azerty")));
    EXPECT_EQ(s.ProfilDernier(), QStringLiteral("Paul"));
    // Opening the profile rewrites the list, and that store replaces Paul's clear password with a
    // hash.
    ASSERT_TRUE(s.open(QStringLiteral("Paul")));
    const QByteArray bytes = readAll(profileListFile());
    EXPECT_TRUE(unfield(bytes, 1104 + 180, 50).startsWith("$P2$600000$"));
    EXPECT_TRUE(unfield(bytes, 180, 50).isEmpty()) << "an empty password stays empty";
    ProfileSession again;
    again.load();
    EXPECT_TRUE(again.checkPassword(QStringLiteral("Paul"), QStringLiteral("Azerty")));
}

TEST_F(ProfilesFixture, AFailedRewriteLeavesThePreviousFileAndIsReported)
{
    ProfileSession &s = profileSession();
    // This first create writes the list, so the bytes saved below are a real earlier state.
    ASSERT_EQ(s.create(QStringLiteral("Paul"), QString(), 2), ProfileSession::Refusal::None);
    const QByteArray before = readAll(profileListFile());
    setAtomicWriteFailureHook([](const QString &) { return true; });
    fakes.prompter.boxes.clear();
    // The create still succeeds in memory while the file write fails.
    EXPECT_EQ(s.create(QStringLiteral("Zoé"), QString(), 3), ProfileSession::Refusal::None);
    setAtomicWriteFailureHook({});
    EXPECT_EQ(readAll(profileListFile()), before);
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.boxes.back().text.contains(QStringLiteral("SaveFichier_Utilisateur")));
    // Hidden files are listed too, so a leftover temporary file would show up beside the list
    // file.
    const QStringList left = QDir(configFilesDir()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("Auralith.utl")}) << "no temporary file left";
}

TEST_F(ProfilesFixture, EditingKeepsOrReplacesThePassword)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Paul"), QStringLiteral("un"), 2), ProfileSession::Refusal::None);
    // std::nullopt keeps the current password, while an empty QString at the next edit sets an
    // empty one.
    ASSERT_EQ(s.edit(QStringLiteral("Paul"), std::nullopt, 3), ProfileSession::Refusal::None);
    EXPECT_TRUE(s.checkPassword(QStringLiteral("Paul"), QStringLiteral("un")));
    EXPECT_EQ(s.DroitsProfil(QStringLiteral("Paul")), 3);
    ASSERT_EQ(s.edit(QStringLiteral("Paul"), QString(), 3), ProfileSession::Refusal::None);
    EXPECT_TRUE(s.checkPassword(QStringLiteral("Paul"), QString()));
    // The default profile's level stays full.
    ASSERT_EQ(s.edit(QStringLiteral("administrateur"), QStringLiteral("deux"), 3), ProfileSession::Refusal::None);
    // Asked for level 3, the default profile still reports 1, while its password change is kept.
    EXPECT_EQ(s.DroitsProfil(QStringLiteral("administrateur")), 1);
    EXPECT_TRUE(s.checkPassword(QStringLiteral("administrateur"), QStringLiteral("deux")));
}

TEST_F(ProfilesFixture, AToolOpensAProfileOnlyWithItsPassword)
{
    ProfileSession &s = profileSession();
    // The default profile gets a password; Paul gets none and is opened, which makes him the last
    // opened.
    ASSERT_EQ(s.edit(QStringLiteral("administrateur"), QStringLiteral("racine"), 1), ProfileSession::Refusal::None);
    ASSERT_EQ(s.create(QStringLiteral("Paul"), QString(), 3), ProfileSession::Refusal::None);
    ASSERT_TRUE(s.open(QStringLiteral("Paul")));
    const std::function<std::optional<QString>()> none = [] { return std::nullopt; };
    const std::function<std::optional<QString>()> wrong = [] { return QStringLiteral("Racine"); };
    const std::function<std::optional<QString>()> right = [] { return QStringLiteral("racine"); };
    const struct {
        QString requested;
        const std::function<std::optional<QString>()> *ask;
        bool opens;
        QString open;
    } rows[] = {
        {QString(), &none, true, QStringLiteral("Paul")},                   // the last opened, no password
        {QStringLiteral("administrateur"), &none, false, QString()},       // no terminal: refused
        {QStringLiteral("administrateur"), &wrong, false, QString()},
        {QStringLiteral("Inconnu"), &right, false, QString()},
        {QStringLiteral("administrateur"), &right, true, QStringLiteral("administrateur")},
    };
    // Each row starts with Paul open, so a refused row must leave that name unchanged. The reason
    // text is empty exactly when the profile opens.
    for (const auto &r : rows) {
        setOpenProfileName(QStringLiteral("Paul"));
        QString why;
        EXPECT_EQ(openProfileWithoutDialog(r.requested, *r.ask, &why), r.opens) << r.requested.toStdString();
        EXPECT_EQ(openProfileName(), r.opens ? r.open : QStringLiteral("Paul"));
        EXPECT_EQ(why.isEmpty(), r.opens);
    }
}

TEST_F(ProfilesFixture, WithOneProfileTheListFileIsRemoved)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Paul"), QString(), 2), ProfileSession::Refusal::None);
    ASSERT_TRUE(QFile::exists(profileListFile()));
    // Removing the last profile other than the default deletes the list file and hides the
    // command.
    ASSERT_EQ(s.remove(QStringLiteral("Paul")), ProfileSession::Refusal::None);
    EXPECT_FALSE(QFile::exists(profileListFile()));
    EXPECT_FALSE(s.commandVisible());
    EXPECT_TRUE(s.ProfilDernier().isEmpty());
}

TEST_F(ProfilesFixture, NamesReadFromTheFileAreValidated)
{
    int dropped = 0;
    // Nine records and 500 bytes of 0x01 after them. Six are dropped: "../../etc", "a/b", ".",
    // "..", "x\ny" and "PAUL", the last for repeating "Paul" in other capitals. The default
    // profile's row is kept and comes first in the table.
    const ProfileTable t = decodeProfileTable(
        record("Paul", "", '2', false) + record("../../etc", "", '1', false) + record("a/b", "", '1', false)
            + record(".", "", '1', false) + record("..", "", '1', false) + record("x\ny", "", '1', false)
            + record("PAUL", "", '1', false) + record("administrateur", "", '3', false) + record("Zo\xE9", "", '7', true)
            + QByteArray(500, '\x01'),
        &dropped);
    ASSERT_EQ(t.entries.size(), 3);
    EXPECT_EQ(t.entries[0].name, QStringLiteral("administrateur"));
    EXPECT_EQ(t.entries[0].level, 1) << "the default profile keeps full rights";
    EXPECT_EQ(t.entries[1].name, QStringLiteral("Paul"));
    EXPECT_EQ(t.entries[2].name, QStringLiteral("Zoé")) << "Windows-1252 bytes of an older file";
    EXPECT_EQ(t.entries[2].level, 3) << "a level out of range gives no rights";
    EXPECT_EQ(t.lastOpened, QStringLiteral("Zoé"));
    EXPECT_EQ(dropped, 6);

    // A field holding anything but codes is damaged; nothing but the default profile is left.
    QByteArray damaged = record("Paul", "", '2', false);
    // Byte 40 lies in the name field (bytes 30 to 179); 'A' is no digit value from 0 to 9, so the
    // whole record set is rejected.
    damaged[40] = 'A';
    EXPECT_EQ(decodeProfileTable(damaged).entries.size(), 1);
    // Empty input gives the default table with its one profile.
    EXPECT_EQ(decodeProfileTable(QByteArray()).entries.size(), 1);
}

TEST_F(ProfilesFixture, NewNamesAreCheckedAndCut)
{
    ProfileSession &s = profileSession();
    using R = ProfileSession::Refusal;
    const struct {
        QString name;
        R expected;
    } cases[] = {
        {QStringLiteral("a.b"), R::ForbiddenCharacter}, {QStringLiteral("a\\b"), R::ForbiddenCharacter},
        {QStringLiteral("a/b"), R::ForbiddenCharacter},  {QStringLiteral("a|b"), R::ForbiddenCharacter},
        {QStringLiteral("ADMINISTRATEUR"), R::Exists},    {QStringLiteral("   "), R::EmptyName},
        {QStringLiteral("  Paul "), R::None},              {QStringLiteral("paul"), R::Exists},
    };
    // "  Paul " is created as "Paul", so the later "paul" is refused as existing, just as
    // "ADMINISTRATEUR" is.
    for (const auto &c : cases)
        EXPECT_EQ(s.create(c.name, QString(), 2), c.expected) << c.name.toStdString();
    EXPECT_GE(s.table().indexOf(QStringLiteral("Paul")), 0);
    // Sixty characters are cut to fifty, and the profile's directory takes the cut name.
    ASSERT_EQ(s.create(QString(60, u'n'), QString(), 2), R::None);
    EXPECT_GE(s.table().indexOf(QString(50, u'n')), 0);
    EXPECT_TRUE(QDir(RepertoireProfil(QString(50, u'n'), false)).exists());
    showProfileRefusal(R::ForbiddenCharacter, QStringLiteral("a.b"));
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_EQ(fakes.prompter.boxes.back().text,
              QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\r\n\\ / : * ? \" < > | ."));
}

TEST_F(ProfilesFixture, ANameKeepsItsFiftyCharactersOrIsRefusedWithAMessage)
{
    using R = ProfileSession::Refusal;
    // 48 "é" and "ŒŸ" (in Windows-1252 too); 49 "é" and one Greek letter; 20 ideographs (60 UTF-8 bytes).
    const QString french = QString(48, u'é') + QStringLiteral("ŒŸ");
    const QString greek = QString(49, u'é') + QStringLiteral("λ");
    const QString cjk = QString(20, QChar(0x97F3));
    const struct {
        QString typed;
        R expected;
        QString stored;      // the name in the table and its directory
        QByteArray inFile;   // the name's bytes in the list file, by hand
    } cases[] = {
        {french, R::None, french, QByteArray(48, '\xE9') + "\x8C\x9F"},
        {french + QStringLiteral("xyz"), R::Exists, QString(), QByteArray()}, // cut to the 50 above
        {QStringLiteral("Zoé ") + QString(10, QChar(0x97F3)), R::None, QStringLiteral("Zoé ") + QString(10, QChar(0x97F3)),
         QByteArray("Zo\xC3\xA9 ") + QByteArray("\xE9\x9F\xB3").repeated(10)}, // 35 bytes of UTF-8
        {greek, R::TooLong, QString(), QByteArray()},
        {cjk, R::TooLong, QString(), QByteArray()},
    };
    ProfileSession &s = profileSession();
    for (const auto &c : cases) {
        const auto boxes = fakes.prompter.boxes.size();
        const R r = s.create(c.typed, QString(), 2);
        EXPECT_EQ(r, c.expected) << c.typed.toStdString();
        if (r == R::TooLong) {
            showProfileRefusal(r, c.typed);
            ASSERT_EQ(fakes.prompter.boxes.size(), boxes + 1);
            EXPECT_TRUE(fakes.prompter.boxes.back().text.contains(QStringLiteral("est trop long"))) << c.typed.toStdString();
            EXPECT_EQ(s.table().indexOfIgnoringCase(c.typed), -1);
            // At this point the table holds the default profile and the two names created above,
            // so three rows.
            EXPECT_EQ(s.table().entries.size(), 3) << "nothing shorter was made instead";
        }
        if (c.stored.isEmpty())
            continue;
        const int i = s.table().indexOf(c.stored);
        ASSERT_GE(i, 0) << c.typed.toStdString();
        EXPECT_TRUE(QDir(RepertoireProfil(c.stored, false)).exists());
        // Row i starts at byte 1104 × i, and its name field 30 bytes later.
        EXPECT_EQ(unfield(readAll(profileListFile()), 1104 * i + 30, 50), c.inFile) << c.typed.toStdString();
    }
    // Read back as they were typed.
    ProfileSession again;
    // Names stored in either encoding come back as the characters that were typed.
    ASSERT_TRUE(again.load());
    EXPECT_GE(again.table().indexOf(french), 0);
    EXPECT_GE(again.table().indexOf(QStringLiteral("Zoé ") + QString(10, QChar(0x97F3))), 0);
}

TEST_F(ProfilesFixture, TheLastOpenedMarkFollowsTheName)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Anne"), QString(), 2), ProfileSession::Refusal::None);
    ASSERT_EQ(s.create(QStringLiteral("Bruno"), QString(), 2), ProfileSession::Refusal::None);
    // Bruno, then the default, then Bruno again, so the last-opened flag ends on Bruno's row.
    ASSERT_TRUE(s.open(QStringLiteral("Bruno")));
    ASSERT_TRUE(s.open(QStringLiteral("administrateur")));
    ASSERT_TRUE(s.open(QStringLiteral("Bruno")));
    setOpenProfileName(QStringLiteral("administrateur"));
    // Anne's row comes before Bruno's, so her removal shifts Bruno up one row.
    ASSERT_EQ(s.remove(QStringLiteral("Anne")), ProfileSession::Refusal::None);
    ProfileSession again;
    again.load();
    EXPECT_EQ(again.ProfilDernier(), QStringLiteral("Bruno")) << "the mark does not move to the next row";
    // Neither the default nor the open profile can be removed.
    EXPECT_EQ(s.remove(QStringLiteral("administrateur")), ProfileSession::Refusal::Protected);
    setOpenProfileName(QStringLiteral("Bruno"));
    EXPECT_EQ(s.remove(QStringLiteral("Bruno")), ProfileSession::Refusal::Protected);
}

TEST_F(ProfilesFixture, RemovingAProfileRemovesItsFilesAndPictureList)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Anne"), QString(), 2), ProfileSession::Refusal::None);
    const QString dir = RepertoireProfil(QStringLiteral("Anne"), false);
    for (const char *f : {"Auralith.cfg", "Auralith.enc", "Auralith.rsm", "Auralith-ImagesIgnorees.txt"})
        ASSERT_TRUE(writeAll(dir + QLatin1String(f), "x"));
    // Starts as true so the check proves remove writes false once everything in the directory is
    // gone.
    bool left = true;
    ASSERT_EQ(s.remove(QStringLiteral("Anne"), &left), ProfileSession::Refusal::None);
    EXPECT_FALSE(left);
    EXPECT_FALSE(QDir(dir).exists());

    // A profile whose directory is already gone only loses its row; a foreign file keeps the directory.
    ASSERT_EQ(s.create(QStringLiteral("Bruno"), QString(), 2), ProfileSession::Refusal::None);
    ASSERT_EQ(s.create(QStringLiteral("Chloé"), QString(), 2), ProfileSession::Refusal::None);
    ASSERT_TRUE(QDir(RepertoireProfil(QStringLiteral("Bruno"), false)).removeRecursively());
    EXPECT_EQ(s.remove(QStringLiteral("Bruno"), &left), ProfileSession::Refusal::None);
    EXPECT_FALSE(left);
    // A file remove does not handle stays behind, and with it the directory, so left comes back
    // true.
    ASSERT_TRUE(writeAll(RepertoireProfil(QStringLiteral("Chloé"), false) + QStringLiteral("notes.txt"), "x"));
    EXPECT_EQ(s.remove(QStringLiteral("Chloé"), &left), ProfileSession::Refusal::None);
    EXPECT_TRUE(left);
    // Only the default profile's row is left after the three removals.
    EXPECT_EQ(s.table().entries.size(), 1);
}

TEST_F(ProfilesFixture, EachLevelLeavesItsRights)
{
    const QStringList names{QStringLiteral("SafeFileFM"),          QStringLiteral("SafeImg"),
                            QStringLiteral("SafePlaylist"),        QStringLiteral("GlobSecuRepAlbum_Cree"),
                            QStringLiteral("SafeConfig"),          QStringLiteral("GlobSecuEnrTagNoMP3"),
                            QStringLiteral("GlobSecuEnrTagMP3V1"), QStringLiteral("GlobSecuEnrTagMP3V2"),
                            QStringLiteral("GlobSecuAutorModifConfig"), QStringLiteral("UpdateInternet"),
                            QStringLiteral("SafeDelInProgress")};
    // What each level leaves: file moves and renames (SafeFileFM), tag saves (GlobSecuEnrTag*), playlists,
    // the configuration, the deletion of the now-playing list.
    const struct {
        int level;
        bool files, tags, config, delInProgress;
    } rows[] = {{1, true, true, true, true}, {2, false, false, false, true}, {3, false, false, false, false}};
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Deux"), QStringLiteral("d"), 2), ProfileSession::Refusal::None);
    ASSERT_EQ(s.create(QStringLiteral("Trois"), QString(), 3), ProfileSession::Refusal::None);
    for (const auto &r : rows) {
        // Every flag is set again before each row, so a flag cleared by an earlier row cannot pass
        // for this level's result.
        for (const QString &n : names)
            config().set(n, true);
        // Levels 1, 2 and 3 map to the default profile, Deux and Trois.
        const QString profile = r.level == 1 ? QStringLiteral("administrateur")
                                : r.level == 2 ? QStringLiteral("Deux") : QStringLiteral("Trois");
        setOpenProfileName(profile);
        s.applyOpenRights();
        EXPECT_EQ(currentRightsLevel(), r.level);
        EXPECT_EQ(config().flag(u"SafeFileFM"), r.files) << r.level;
        EXPECT_EQ(config().flag(u"GlobSecuRepAlbum_Cree"), r.files) << r.level;
        EXPECT_EQ(config().flag(u"GlobSecuEnrTagMP3V2"), r.tags) << r.level;
        EXPECT_EQ(config().flag(u"GlobSecuEnrTagNoMP3"), r.tags) << r.level;
        EXPECT_EQ(config().flag(u"SafePlaylist"), r.files) << r.level;
        EXPECT_EQ(config().flag(u"SafeConfig"), r.config) << r.level;
        EXPECT_EQ(config().flag(u"GlobSecuAutorModifConfig"), r.config) << r.level;
        EXPECT_EQ(config().flag(u"SafeDelInProgress"), r.delInProgress) << r.level;
    }
}

TEST_F(ProfilesFixture, AnImportedConfigurationKeepsTheProfilesLevel)
{
    // A configuration exported with every right, imported while a profile without rights is open.
    for (const char16_t *n : {u"SafeFileFM", u"SafeConfig", u"SafePlaylist", u"SafeDelInProgress"})
        config().set(QStringView(n), true);
    const QString file = appDirs().userCfgDir + QStringLiteral("export.txt");
    // The export is made while every right in the loop above is set.
    ASSERT_TRUE(exportConfiguration(file));
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Trois"), QString(), 3), ProfileSession::Refusal::None);
    setOpenProfileName(QStringLiteral("Trois"));
    s.applyOpenRights();
    // The import brings the flags back, and the open level 3 profile clears them again.
    ASSERT_TRUE(importConfiguration(file));
    EXPECT_FALSE(config().flag(u"SafeFileFM"));
    EXPECT_FALSE(config().flag(u"SafeConfig"));
    EXPECT_FALSE(config().flag(u"SafePlaylist"));
    EXPECT_FALSE(config().flag(u"SafeDelInProgress"));
}

TEST_F(ProfilesFixture, BorrowedRightsAreGivenBackWithTheProfilesOwn)
{
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Trois"), QStringLiteral("t"), 3), ProfileSession::Refusal::None);
    config().set(u"SafeFileFM", true);
    config().set(u"SafeImg", false);
    s.applyOpenRights();
    bool already = false;
    // "T" is not "t", so the borrow fails and the rights stay as they were.
    EXPECT_FALSE(s.borrow(QStringLiteral("Trois"), QStringLiteral("T"), &already));
    EXPECT_TRUE(config().flag(u"SafeFileFM"));
    // Borrowing the profile that is already open fails and sets already.
    EXPECT_FALSE(s.borrow(QStringLiteral("administrateur"), QString(), &already));
    EXPECT_TRUE(already);
    ASSERT_TRUE(s.borrow(QStringLiteral("Trois"), QStringLiteral("t")));
    EXPECT_EQ(currentRightsLevel(), 3);
    EXPECT_FALSE(config().flag(u"SafeFileFM"));
    // The caption shows the open profile, then the borrowed one.
    EXPECT_EQ(s.captionSuffix(), QStringLiteral(" [administrateur/Trois] "));
    ASSERT_TRUE(s.giveBack());
    EXPECT_EQ(currentRightsLevel(), 1);
    // giveBack restores the values from before the borrow: SafeFileFM true and SafeImg false.
    EXPECT_TRUE(config().flag(u"SafeFileFM")) << "the profile's own value comes back";
    EXPECT_FALSE(config().flag(u"SafeImg"));
    EXPECT_EQ(s.captionSuffix(), QStringLiteral(" [administrateur] "));

    // A lower profile cannot raise its rights by borrowing without the password.
    setOpenProfileName(QStringLiteral("Trois"));
    s.applyOpenRights();
    EXPECT_FALSE(s.borrow(QStringLiteral("administrateur"), QStringLiteral("x")));
    EXPECT_EQ(currentRightsLevel(), 3);
    // The failed borrow leaves Trois's own password working.
    EXPECT_TRUE(checkProfilePassword(QStringLiteral("Trois"), QStringLiteral("t")));
}

TEST(ProfilePasswords, EveryStoredFormOpensAndOlderOnesAskForANewHash)
{
    // Made with Python's hashlib from the salt 00..08 and the password "mot de passe é".
    const struct {
        const char *stored;
        bool valid;
        bool rehash;
    } rows[] = {
        {"$P1$AAECAwQFBgcI$5eNFJGdZzRI1AfwxEtb41jyn4KSPaGNN", true, true},     // 100000 rounds, older form
        {"$P2$1000$AAECAwQFBgcI$1SJWDxkX8u5pLtbd2webiOon", true, true},        // fewer rounds than now
        {"$P2$600000$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8N", true, false},     // the current form
        {"$P2$600001$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8N", true, false},     // another count: another key
        {"$P2$0600000$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8N", false, true},    // not a count as written
        {"$P2$$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8N", false, true},
        {"$P2$600000$AAECAwQFBgc$5rhtvre83ocJy0Ng6iSaxf8N", false, true},      // short salt
        {"$P2$600000$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8", false, true},      // short key
        {"$P2$600000$AAECAwQFBgcI$5rhtvre8+ocJy0Ng6iSaxf8N", false, true},     // not base64url
    };
    for (const auto &r : rows) {
        const QString stored = QString::fromLatin1(r.stored);
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(isProfilePasswordHash(stored), r.valid);
        EXPECT_EQ(profilePasswordNeedsRehash(stored), r.rehash);
        // The 600001 row has a valid form, but its key was made with another count, so it must not
        // open.
        const bool opens = r.valid && stored != QStringLiteral("$P2$600001$AAECAwQFBgcI$5rhtvre83ocJy0Ng6iSaxf8N");
        EXPECT_EQ(profilePasswordMatches(stored, QStringLiteral("mot de passe é")), opens);
        EXPECT_FALSE(profilePasswordMatches(stored, QStringLiteral("mot de passe e")));
    }
    // An empty stored form needs no new hash; a clear password always does.
    EXPECT_FALSE(profilePasswordNeedsRehash(QString()));
    EXPECT_TRUE(profilePasswordNeedsRehash(QStringLiteral("en clair")));
}

TEST_F(ProfilesFixture, AnOlderHashIsHashedAgainAtTheNextLoginByEveryRoute)
{
    const QByteArray v1 = "$P1$AAECAwQFBgcI$5eNFJGdZzRI1AfwxEtb41jyn4KSPaGNN";
    const QString typed = QStringLiteral("mot de passe é");
    const struct {
        const char *route;
        std::function<bool()> login;
    } routes[] = {
        {"profile dialog", [&] { return checkProfileDialog(QStringLiteral("Paul"), typed, false) == ProfileCheck::Accepted; }},
        {"borrowing", [&] { return profileSession().borrow(QStringLiteral("Paul"), typed); }},
        {"terminal", [&] { return openProfileWithoutDialog(QStringLiteral("Paul"), [&] { return std::optional<QString>(typed); }); }},
    };
    for (const auto &r : routes) {
        SCOPED_TRACE(r.route);
        profileSession().reset();
        // Written again for each route: the default profile with the last-opened flag, Paul with
        // the older P1 hash, and Zoe with a clear password.
        ASSERT_TRUE(writeAll(profileListFile(), record("administrateur", "", '1', true) + record("Paul", v1, '2', false)
                                                    + record("Zoe", "en clair", '3', false)));
        ASSERT_TRUE(profileSession().load());
        ASSERT_TRUE(r.login());
        const QByteArray bytes = readAll(profileListFile());
        // Paul is the second record, so his password field starts at 1104 + 180.
        const QString stored = QString::fromLatin1(unfield(bytes, 1104 + 180, 50));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$P2$600000$"))) << stored.toStdString();
        EXPECT_TRUE(profilePasswordMatches(stored, typed));
        EXPECT_EQ(unfield(bytes, 30, 50), QByteArray("administrateur")) << "the rest of the table is kept";
        // Byte 330 is the level field of the first record, so the default profile keeps level 1
        // after the rewrite.
        EXPECT_EQ(unfield(bytes, 330, 1), QByteArray("1"));
    }
    // The terminal route also hashes a password an older version left in clear.
    const QByteArray bytes = readAll(profileListFile());
    // The file left by the last route, the terminal one, also holds a hash for Zoe in the third
    // record.
    EXPECT_TRUE(unfield(bytes, 2 * 1104 + 180, 50).startsWith("$P2$600000$"));
    EXPECT_FALSE(bytes.contains(field("en clair", 8).left(24)));
    // A wrong password changes nothing.
    const QByteArray before = readAll(profileListFile());
    EXPECT_NE(checkProfileDialog(QStringLiteral("Paul"), QStringLiteral("faux"), false), ProfileCheck::Accepted);
    EXPECT_EQ(readAll(profileListFile()), before);
}

TEST_F(ProfilesFixture, AListFileThatIsNotAProfileListStopsTheStartAndIsKeptAside)
{
    const QByteArray admin = record("administrateur", "$P1$AAECAwQFBgcI$5eNFJGdZzRI1AfwxEtb41jyn4KSPaGNN", '1', false);
    const QByteArray paul = record("Paul", "", '3', true);
    QByteArray undecodable = admin + paul;
    // Byte 40 of Paul's record, inside his name field, so it no longer decodes.
    undecodable[1104 + 40] = 'A';
    const struct {
        const char *what;
        QByteArray bytes;
    } rows[] = {
        {"an exported list written over it", "\"Titre\",\"Artiste\",\"/musique/a.mp3\"\r\n"},
        {"one record", admin},
        {"a cut record", admin + paul.left(600)},
        {"a field that is not made of codes", undecodable},
        {"no default profile", paul + record("Zoe", "", '3', false)},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        // The directory is emptied for each row so the file set aside can be named ".bad" again.
        QDir(appDirs().userCfgDir).removeRecursively();
        QDir().mkpath(appDirs().userCfgDir);
        ASSERT_TRUE(writeAll(profileListFile(), r.bytes));
        QString why;
        EXPECT_FALSE(profileSession().load(&why));
        EXPECT_TRUE(why.contains(profileListFile())) << why.toStdString();
        EXPECT_TRUE(why.contains(profileListFile() + QStringLiteral(".bad"))) << why.toStdString();
        // The list file is moved aside, not left in place, and the ".bad" copy keeps the exact
        // bytes.
        EXPECT_FALSE(QFile::exists(profileListFile()));
        EXPECT_EQ(readAll(profileListFile() + QStringLiteral(".bad")), r.bytes);
        // The terminal program refuses as well, with the same reason.
        ASSERT_TRUE(writeAll(profileListFile(), r.bytes));
        EXPECT_FALSE(openProfileWithoutDialog(QString(), {}, &why));
        // The ".bad" file from the first refusal is still there, so this copy becomes ".bad1".
        EXPECT_TRUE(why.contains(profileListFile() + QStringLiteral(".bad1"))) << why.toStdString();
    }
    // A list the program wrote opens; no file at all, or an empty one (the mark of a copy kept beside the
    // program), is the default table.
    QDir(appDirs().userCfgDir).removeRecursively();
    QDir().mkpath(appDirs().userCfgDir);
    EXPECT_TRUE(profileSession().load());
    ASSERT_TRUE(writeAll(profileListFile(), QByteArray()));
    EXPECT_TRUE(profileSession().load());
    EXPECT_EQ(profileSession().table().entries.size(), 1);
    ASSERT_TRUE(writeAll(profileListFile(), admin + paul));
    EXPECT_TRUE(profileSession().load());
    EXPECT_EQ(profileSession().table().entries.size(), 2);
}

TEST_F(ProfilesFixture, ProgramDirectoriesAreNeverAnExportTarget)
{
    const QString cfg = appDirs().userCfgDir;
    const QString log = appDirs().logDir;
    // A session directory is added so its files count as program files too.
    appDirs().sessionDir = test::freshDir(QStringLiteral("run")) + QStringLiteral("/~$$q1q1/");
    QDir().mkpath(appDirs().sessionDir);
    const QString music = test::freshDir(QStringLiteral("musique")) + u'/';
    QDir().mkpath(cfg + QStringLiteral("Profils/Paul"));
    // "lien" points at the configuration directory, and "pendant.txt" at a file there that does
    // not exist yet.
    ASSERT_EQ(::symlink(QFile::encodeName(cfg).constData(), QFile::encodeName(music + "lien").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(cfg + "Nouveau.txt").constData(), QFile::encodeName(music + "pendant.txt").constData()), 0);
    // Paths are judged after ".." parts and links are resolved, so each path into the
    // configuration, log or session directories counts as inside. A sibling whose name only begins
    // like the configuration directory's counts as outside.
    const struct {
        QString path;
        bool inside;
    } rows[] = {
        {cfg + "Auralith.utl", true},
        {cfg + "Profils/Paul/Auralith.cfg", true},
        {cfg + "Profils/../Auralith.utl", true},
        {cfg + "Profils/Paul/../../Auralith.utl", true},
        {music + "lien/Profils/../Auralith.utl", true},
        {music + "lien/Auralith.utl", true},        // a link to the directory
        {music + "pendant.txt", true},              // a link to a file that does not exist yet
        {log + "Auralith.log", true},
        {appDirs().sessionDir + "~$$q1q1q.tmp", true},
        {music + "liste.txt", false},
        {music + "lien-absent/liste.txt", false},
        {cfg.left(cfg.size() - 1) + "-autre/liste.txt", false}, // a name that only starts the same
    };
    for (const auto &r : rows)
        EXPECT_EQ(isInsideProgramDirectories(r.path), r.inside) << r.path.toStdString();
    fakes.prompter.boxes.clear();
    // A target inside is refused with one box that names the path, and returns true.
    EXPECT_TRUE(refuseProgramDirectoryTarget(music + "lien/Auralith.utl", QStringLiteral("Exporter l'image")));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(music + "lien/Auralith.utl"));
    // A target outside returns false and shows no box.
    EXPECT_FALSE(refuseProgramDirectoryTarget(music + "liste.txt", QStringLiteral("Exporter l'image")));
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
    appDirs().sessionDir.clear();
}

TEST_F(ProfilesFixture, RestrictedProfilesAreSaidOpenWhileNoFullProfileHasAPassword)
{
    const auto table = [](std::initializer_list<ProfileEntry> entries) {
        ProfileTable t;
        t.entries = entries;
        return t;
    };
    const QString hash = QStringLiteral("$P1$AAECAwQFBgcI$5eNFJGdZzRI1AfwxEtb41jyn4KSPaGNN");
    // In these tables the answer is true only when a profile above level 1 exists and no level-1
    // profile has a password.
    EXPECT_TRUE(restrictionsCanBeLifted(table({{"administrateur", "", 1}, {"Paul", hash, 3}})));
    EXPECT_TRUE(restrictionsCanBeLifted(table({{"administrateur", "", 1}, {"Paul", "", 2}, {"Zoe", "", 1}})));
    EXPECT_FALSE(restrictionsCanBeLifted(table({{"administrateur", hash, 1}, {"Paul", "", 3}})));
    EXPECT_FALSE(restrictionsCanBeLifted(table({{"administrateur", "", 1}, {"Paul", "", 3}, {"Zoe", hash, 1}})));
    EXPECT_FALSE(restrictionsCanBeLifted(table({{"administrateur", "", 1}, {"Zoe", "", 1}})));

    // Borrowing the administrator's rights without a password is said, not silent.
    ProfileSession &s = profileSession();
    ASSERT_EQ(s.create(QStringLiteral("Paul"), QString(), 3), ProfileSession::Refusal::None);
    ASSERT_TRUE(s.open(QStringLiteral("Paul")));
    fakes.prompter.boxes.clear();
    // The default profile has no password yet, so borrowing with an empty one works, and a box
    // says so.
    EXPECT_TRUE(borrowFromDialog(QStringLiteral("administrateur"), QString()));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(restrictionsCanBeLiftedText()));
    s.giveBack();
    // With a password, nothing to say.
    ASSERT_EQ(s.edit(QStringLiteral("administrateur"), QStringLiteral("Secret42"), 1), ProfileSession::Refusal::None);
    fakes.prompter.boxes.clear();
    // Once the default profile has a password, the same borrow shows no box.
    EXPECT_TRUE(borrowFromDialog(QStringLiteral("administrateur"), QStringLiteral("Secret42")));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}
