#include "base/clock.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace au;
using au::test::readFile;
using au::test::writeFile;

namespace {

class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 17), QTime(10, 0)); }
};

class FichierInitTest : public ::testing::Test {
protected:
    test::FakeServices fakes;
    FixedClock fixedClock;
    QString dir;

    void SetUp() override
    {
        dir = test::freshDir(QStringLiteral("cfg")) + u'/';
        appDirs().userCfgDir = dir;
        appDirs().commonCfgDir = QStringLiteral("/opt/auralith/");
        setOpenProfileName(DefaultProfileName);
        setClock(&fixedClock);
        configHooks() = ConfigHooks();
        config().resetDefaults();
        setQuitWithoutSaving(false);
    }
    void TearDown() override
    {
        setClock(nullptr);
        setAtomicWriteFailureHook(nullptr);
        configHooks() = ConfigHooks();
    }
    QString cfg() const { return dir + QStringLiteral("Auralith.cfg"); }
    QString fixture(const QString &name) const { return test::dataDir() + QStringLiteral("/config/") + name; }
    bool boxContains(const QString &text) const
    {
        for (const auto &b : fakes.prompter.boxes)
            if (b.text.contains(text))
                return true;
        return false;
    }
};

TEST(CfgFieldReader, SplitsFieldsTheWayTheWriterJoinsThem)
{
    struct Case {
        const char *text;
        QStringList fields;
    } cases[] = {
        {"\"a,b\",12 , #TRUE#\r\n\"c\"", {"a,b", "12", "#TRUE#", "c"}},
        {"\"d1\",\"d2\",1\r\n", {"d1", "d2", "1"}},           // directories share the next record's line
        {"\"x\"junk,2\n\n\n3", {"x", "2", "3"}},              // text after a closing quote is dropped
        {"\"open\r\n4", {"open", "4"}},                      // a line end closes a quote left open
        {"a,,b", {"a", "", "b"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        CfgFieldReader r(QString::fromUtf8(c.text));
        QStringList got;
        QString f;
        while (r.next(&f))
            got << f;
        EXPECT_EQ(got, c.fields) << c.text;
    }
}

// The fields that migration (and the version rules of the readers) set, as the saved file must hold
// them, worked out by hand from each fixture: SafeFileFM is true in v1.6.3.cfg and false in the others,
// SafeSaveCfgBak false in v1.6.3.cfg and true in the others, the ID3v2 warning is answered "Oui".
void checkMigratedFields(const char *file, const QByteArray &saved)
{
    struct Expected {
        const char *file;
        int record;
        int field; // 1-based
        const char *text;
    } const table[] = {
        {"v1.6.3.cfg", 11, 5, "#TRUE#"},   // SafePlaylist = SafeFileFM, older than 1.7.0
        {"v1.6.3.cfg", 36, 2, "#TRUE#"},   // GlobSecuRepAlbum_Cree = SafeFileFM, end of the V1.6.x reader
        {"v1.6.3.cfg", 38, 1, "#TRUE#"},   // Media_File_ShowFilterOnly, older than 2.5.0
        {"v1.6.3.cfg", 39, 1, "#TRUE#"},   // GlobSecuEnrTagMP3V2 = SafeFileFM, older than 2.6.0, kept by "Oui"
        {"v1.6.3.cfg", 39, 2, "#FALSE#"},  // ConfigEncBak = SafeSaveCfgBak
        {"v1.6.3.cfg", 41, 1, "#TRUE#"},   // UpdateInternet = SafeFileFM, older than 2.6.1
        {"v1.6.3.cfg", 41, 2, "#TRUE#"},   // GlobSecuEnrTagMP3V1 = SafeFileFM
        {"v1.6.3.cfg", 41, 3, "#FALSE#"},  // the ID3v2 warning flag, set then cleared by the warning
        {"v1.6.3.cfg", 41, 4, "#TRUE#"},
        {"v1.6.3.cfg", 42, 1, "#FALSE#"},  // older than 2.6.5
        {"v1.6.3.cfg", 42, 2, "#FALSE#"},
        {"v1.6.3.cfg", 43, 1, "#FALSE#"},  // older than 2.7.1
        {"v1.6.3.cfg", 43, 2, "#FALSE#"},
        {"v1.6.3.cfg", 43, 3, "#FALSE#"},
        {"v1.6.3.cfg", 45, 1, "#TRUE#"},   // RepAlbum_ImgFolder_CopyInPath = GlobSecuRepAlbum_Cree, older than 2.7.7
        {"v1.7.0.cfg", 11, 5, "#FALSE#"},  // read: a V1.7.0 file has SafePlaylist
        {"v1.7.0.cfg", 34, 1, "1978540"},  // FileFM_Cda_ColorF = FileFM_NotExist_ColorF before record 32
        {"v1.7.0.cfg", 36, 2, "#FALSE#"},  // GlobSecuRepAlbum_Cree = SafeFileFM before record 32
        {"v1.7.0.cfg", 38, 1, "#TRUE#"},
        {"v1.7.0.cfg", 39, 1, "#FALSE#"},
        {"v1.7.0.cfg", 39, 2, "#TRUE#"},
        {"v1.7.0.cfg", 39, 3, "#FALSE#"},  // ConfigWriteJournalCmd is false before reading
        {"v1.7.0.cfg", 41, 1, "#FALSE#"},
        {"v1.7.0.cfg", 41, 2, "#FALSE#"},
        {"v1.7.0.cfg", 41, 3, "#TRUE#"},   // no warning: ID3v2 writing is off
        {"v1.7.0.cfg", 45, 1, "#FALSE#"},
        {"v2.6.0.cfg", 38, 1, "#FALSE#"},  // read from the file
        {"v2.6.0.cfg", 39, 1, "#FALSE#"},  // read: 2.6.0 is not older than 2.6.0
        {"v2.6.0.cfg", 39, 2, "#TRUE#"},
        {"v2.6.0.cfg", 41, 1, "#FALSE#"},
        {"v2.6.0.cfg", 41, 2, "#FALSE#"},
        {"v2.6.0.cfg", 41, 3, "#TRUE#"},
        {"v2.6.0.cfg", 42, 1, "#FALSE#"},
        {"v2.6.0.cfg", 43, 2, "#FALSE#"},
        {"v2.6.0.cfg", 45, 1, "#FALSE#"},  // = GlobSecuRepAlbum_Cree, read false from record 36
        {"v2.7.7.cfg", 43, 2, "#TRUE#"},   // read: 2.7.7 is not older than 2.7.1
        {"v2.7.7.cfg", 44, 1, "\"2023.5.17\""}, // 2999.1.1 is after today (2024-05-17): one year before today
        {"v2.7.7.cfg", 45, 1, "#FALSE#"},  // read from the file
    };
    // Records 1 to 22 take 21 lines (3 and 4 share one), record 23 twenty; each later one a line.
    auto lineOf = [](int record) { return record <= 2 ? record - 1 : record <= 22 ? record - 2 : record + 17; };
    const QList<QByteArray> lines = saved.split('\n');
    for (const Expected &e : table) {
        if (qstrcmp(e.file, file) != 0)
            continue;
        const QList<QByteArray> fields = lines.value(lineOf(e.record)).trimmed().split(',');
        EXPECT_EQ(fields.value(e.field - 1), QByteArray(e.text)) << "record " << e.record << " field " << e.field;
    }
}

// Older files open, migrate, and are written back in the current layout; the backup is the old file.
TEST_F(FichierInitTest, OlderVersionsMigrateAndSaveAsCurrent)
{
    struct Row {
        const char *file;
        std::function<void()> check;
    } rows[] = {
        {"v1.6.3.cfg",
         [] {
             const Configuration &c = config();
             EXPECT_EQ(c.mediaPaths(), (QStringList{"C:\\Musique\\", "D:\\Mp3 à écouter\\"}));
             EXPECT_EQ(c.text(u"ConfigCheminSon"), "D:\\Mp3 à écouter\\");
             EXPECT_FALSE(c.flag(u"Start_User_SearchPathFMAuto")); // that field means nothing in V1.6.3
             EXPECT_EQ(c.number(u"Start_User_TipOfDay"), 1);
             EXPECT_EQ(c.text(u"Media_File_Filter"), "*.mp3");
             EXPECT_EQ(c.text(u"ModeListe"), "/0");
             EXPECT_EQ(c.text(u"ProgExtern_TXT_ASCII"), "mousepad"); // the Windows notepad is not here
             EXPECT_TRUE(c.flag(u"SafePlaylist"));                   // = SafeFileFM, older than 1.7.0
             EXPECT_TRUE(c.flag(u"GlobSecuRepAlbum_Cree"));
             EXPECT_TRUE(c.flag(u"RepAlbum_ImgFolder_CopyInPath"));
             EXPECT_TRUE(c.flag(u"Media_File_ShowFilterOnly"));
             EXPECT_FALSE(c.flag(u"ConfigEncBak")); // = SafeSaveCfgBak
             EXPECT_EQ(c.number(u"LV_ColGenre_Widht"), 800); // 50 is below 80
             EXPECT_EQ(c.number(u"TV_FM_Widht"), 3000);
             EXPECT_EQ(c.number(u"Height1"), 7000);
             EXPECT_EQ(c.number(u"WindowState1"), 0); // read and ignored
             EXPECT_EQ(c.number(u"Frm_ColorB"), -2147483633);
             EXPECT_EQ(c.number(u"TpsLabels_ColorF"), 700);
         }},
        {"v1.7.0.cfg",
         [] {
             const Configuration &c = config();
             EXPECT_EQ(c.mediaPaths().value(1), "C:\\Classique, baroque\\");
             EXPECT_EQ(c.text(u"ConfigCheminSon"), "E:\\Vidéos\\");
             EXPECT_EQ(c.text(u"Media_File_Filter"), "*.mp3;*.ogg");
             EXPECT_EQ(c.text(u"ModeListe"), "Rock.m3u");
             EXPECT_EQ(c.real(u"LV_ColTitle_WidhtMax"), 40000.0); // 0 means no limit: back to 40000
             EXPECT_EQ(c.real(u"LV_ColArtist_WidhtMax"), 25000.5);
             EXPECT_EQ(c.number(u"LV_ColTrack_Widht"), 360);
             EXPECT_EQ(c.number(u"LV_ColFileName_Widht"), 6800);
             EXPECT_EQ(c.slotValue(u"FrmMedia_Locate_Width", 9), 3009.0);
             EXPECT_EQ(c.number(u"SafeChild_Pos"), 1);
             EXPECT_EQ(c.real(u"Play_Interval"), 7.5);
             EXPECT_EQ(c.number(u"FileFM_Cda_ColorF"), 1978540); // = FileFM_NotExist_ColorF
             EXPECT_FALSE(c.flag(u"GlobSecuRepAlbum_Cree"));     // = SafeFileFM
             EXPECT_EQ(c.text(u"MediaFile_CDA_DataBase"), "/opt/auralith/cdPlayer.ini");
         }},
        {"v2.6.0.cfg",
         [] {
             const Configuration &c = config();
             EXPECT_EQ(c.text(u"ProgExtern_IE"), "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
             EXPECT_EQ(c.text(u"RepAlbum_Ext"), "MAlb");
             EXPECT_FALSE(c.flag(u"UpdateInternet"));    // = SafeFileFM, older than 2.6.1
             EXPECT_FALSE(c.flag(u"GlobSecuEnrTagMP3V1"));
             EXPECT_TRUE(c.flag(u"ConfigMsgBoxSaveTagID3V2EgalTrue")); // no warning: ID3v2 writing is off
             EXPECT_TRUE(c.flag(u"ConfigEncBak"));      // read from record 39
             EXPECT_FALSE(c.flag(u"Media_File_ShowFilterOnly"));
             EXPECT_FALSE(c.flag(u"RepFM_ImgFolder_Affiche"));
         }},
        {"v2.7.7.cfg",
         [] {
             const Configuration &c = config();
             EXPECT_EQ(c.text(u"UpdateInternet_Date"), "2023.5.17"); // a date after today goes back a year
             EXPECT_TRUE(c.flag(u"TV_FM_Artist_Save"));
             EXPECT_FALSE(c.flag(u"RepAlbum_ImgFolder_CopyInPath"));
             EXPECT_EQ(c.text(u"Frame_Language_Default"), "fre");      // not in a 2.7.7 file
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        SetUp();
        const QByteArray before = readFile(fixture(QString::fromLatin1(row.file)));
        ASSERT_FALSE(before.isEmpty());
        writeFile(cfg(), before);
        const OpenFichierInitResult r = OpenFichierInit();
        EXPECT_TRUE(r.read);
        EXPECT_FALSE(r.compatibilityNotice);
        EXPECT_FALSE(r.autoConfigured);
        row.check();
        ASSERT_TRUE(SaveFichierInit());
        QByteArray expected = readFile(fixture(QString::fromLatin1(row.file) + QStringLiteral(".saved")));
        expected.replace("@PROFILEDIR@", dir.toUtf8());
        const QByteArray saved = readFile(cfg());
        EXPECT_EQ(saved, expected);
        checkMigratedFields(row.file, saved);
        if (config().flag(u"SafeSaveCfgBak"))
            EXPECT_EQ(readFile(cfg() + QStringLiteral(".bak")), before);
        else
            EXPECT_FALSE(QFile::exists(cfg() + QStringLiteral(".bak")));
    }
}

TEST_F(FichierInitTest, Id3v2WarningAnsweredNoForbidsId3v2Writing)
{
    writeFile(cfg(), readFile(fixture(QStringLiteral("v1.6.3.cfg"))));
    fakes.prompter.answers.push_back(Answer::No);
    OpenFichierInit();
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    const auto &box = fakes.prompter.boxes.front();
    EXPECT_EQ(box.title, product::title(QStringLiteral("Avertissement")));
    EXPECT_EQ(box.buttons(), Box::YesNo);
    EXPECT_TRUE(box.style & Box::DefaultButton2);
    EXPECT_FALSE(config().flag(u"GlobSecuEnrTagMP3V2"));
    EXPECT_FALSE(config().flag(u"ConfigMsgBoxSaveTagID3V2EgalTrue"));
}

// The current file as written, with some edits, opened again.
class CurrentFileTest : public FichierInitTest {
protected:
    QStringList saved()
    {
        EXPECT_TRUE(SaveFichierInit());
        QStringList lines;
        readTextLines(cfg(), lines);
        return lines;
    }
    void writeLines(const QStringList &lines) { writeFile(cfg(), joinLinesCrLf(lines)); }
};

TEST_F(CurrentFileTest, TruncatedInsideRecord30ShowsTheNoticeOnceAndKeepsWhatWasRead)
{
    config().set(u"Play_Interval", 9.0);                   // record 25
    config().set(u"MediaFile_CDA_Vol_Text", QStringLiteral("piste")); // record 30, lost
    QStringList lines = saved();
    // Records 1-22 take 21 lines (3 and 4 share one), record 23 twenty, 24-29 six: record 30 is line 48.
    ASSERT_TRUE(lines[47].startsWith(u"#FALSE#,#FALSE#,0,\"piste\""));
    lines = lines.mid(0, 47);
    lines << QStringLiteral("#FALSE#,#FALSE#");
    writeLines(lines);
    config().resetDefaults();
    const auto r = OpenFichierInit();
    EXPECT_TRUE(r.compatibilityNotice);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("Fichier de configuration")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(u"ne semble pas entièrement compatible"));
    EXPECT_EQ(config().real(u"Play_Interval"), 9.0);
    EXPECT_EQ(config().text(u"MediaFile_CDA_Vol_Text"), QString());
}

TEST_F(CurrentFileTest, VersionTextsChooseTheRecordsRead)
{
    config().set(u"FontGeneral_Name", QStringLiteral("DejaVu Sans")); // record 49, since 2.7.8
    QStringList lines = saved();
    struct Case {
        const char *version;
        bool fontRead;
    } cases[] = {{"2.9.1", true}, {"V2.7.11", true}, {"v2.7.8", true}, {"V2.7.7", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        lines[0].replace(0, lines[0].indexOf(u','), u'"' + QString::fromLatin1(c.version) + u'"');
        writeLines(lines);
        config().resetDefaults();
        const auto r = OpenFichierInit();
        EXPECT_TRUE(r.read);
        EXPECT_FALSE(r.compatibilityNotice); // a 2.7.7 file simply ends earlier than this one
        EXPECT_EQ(config().text(u"FontGeneral_Name") == u"DejaVu Sans", c.fontRead);
        EXPECT_EQ(config().flag(u"RepFM_ImgFolder_Affiche"), c.fontRead);
    }
}

TEST_F(CurrentFileTest, CurrentDirectoryIndexOutsideTheListGivesNoCurrentDirectory)
{
    config().set(u"Media_Path", QStringList{"/m/a/", "/m/b/"});
    config().set(u"ConfigCheminSon", QStringLiteral("/m/b/"));
    QStringList lines = saved();
    EXPECT_TRUE(lines[0].endsWith(u",2,2,1"));
    for (const char *index : {"9", "11", "0", "-4"}) {
        lines[0] = QStringLiteral("\"V2.7.11\",2,%1,1").arg(QLatin1String(index));
        writeLines(lines);
        OpenFichierInit();
        EXPECT_EQ(config().mediaPaths().size(), 2);
        EXPECT_EQ(config().text(u"ConfigCheminSon"), QString()) << index;
        EXPECT_TRUE(fakes.prompter.boxes.empty());
    }
}

TEST_F(CurrentFileTest, UpdateCheckIsOffForANewProfileAndAStoredChoiceStays)
{
    // The program never connects: a new profile does not claim a check at each start.
    EXPECT_FALSE(config().flag(u"UpdateInternet"));
    for (const bool stored : {true, false}) {
        config().set(u"UpdateInternet", stored);
        writeLines(saved());
        config().resetDefaults();
        OpenFichierInit();
        EXPECT_EQ(config().flag(u"UpdateInternet"), stored);
    }
}

TEST_F(CurrentFileTest, MaximumWidthZeroIsWrittenAsZeroAndLoadsAs40000)
{
    config().set(u"LV_ColAlbum_WidhtMax", 0.0);
    config().set(u"ModeListe", QStringLiteral("/3"));
    const QStringList lines = saved();
    EXPECT_TRUE(lines.contains(QStringLiteral("40000,40000,0")));
    OpenFichierInit();
    EXPECT_EQ(config().real(u"LV_ColAlbum_WidhtMax"), 40000.0);
    EXPECT_EQ(config().text(u"ModeListe"), "/0");
}

TEST_F(FichierInitTest, UnusableFilesReconfigureAutomatically)
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QDir().mkpath(music);
    struct Case {
        const char *name;
        QByteArray content; // null: no file
        const char *boxText;
    } cases[] = {
        {"missing", QByteArray(), "Fichier de configuration non présent ou défectueux."},
        {"empty", QByteArray(""), "Fichier de configuration non présent ou défectueux."},
        {"bad Boolean", "\"V2.7.11\",0,1,1\r\nmaybe\r\n", "Erreur n°13: Type incompatible\nReconfiguration automatique"},
        {"ends early", "\"V1.6.9\",0,1,1\r\n#TRUE#\r\n", "Ouverture fichier de configuration V1.69 : \nErreur n°62"},
        {"overflow", "\"V2.7.11\",0,1,70000\r\n", "Erreur n°6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fakes.prompter.boxes.clear();
        QFile::remove(cfg());
        if (!c.content.isNull())
            writeFile(cfg(), c.content);
        int wizard = 0;
        configHooks().runWizard = [&] { ++wizard; };
        config().set(u"Img_Path", QStringLiteral("/elsewhere/"));
        const auto r = OpenFichierInit();
        EXPECT_TRUE(r.autoConfigured);
        EXPECT_EQ(wizard, 1);
        EXPECT_TRUE(boxContains(QString::fromUtf8(c.boxText)));
        EXPECT_EQ(config().mediaPaths(), QStringList{music + u'/'});
        EXPECT_EQ(config().text(u"ConfigCheminSon"), music + u'/');
        EXPECT_TRUE(config().flag(u"SafeFileFM"));
        EXPECT_TRUE(config().flag(u"SafeConfig"));
        EXPECT_EQ(config().text(u"Img_Path"), config().defaultOf(u"Img_Path").toString());
        EXPECT_EQ(fakes.prompter.beeps, 1);
        fakes.prompter.beeps = 0;
    }
}

// Binary bytes first, then a long text, as a file overwritten by something else may hold.
QByteArray garbageFile()
{
    static const char bytes[] = "\x01\x02PK\x03\x04\x7F\xFF\xFEthis text runs on far beyond forty characters,junk\r\n";
    return QByteArray(bytes, sizeof bytes - 1);
}

// A damaged file goes aside under a name of its own, the good backup stays, the box says both; the next
// save writes a new file and copies nothing over the backup.
TEST_F(FichierInitTest, DamagedFileIsKeptAsideAndTheBackupStays)
{
    const QByteArray garbage = garbageFile();
    struct Case {
        const char *name;
        QByteArray content;
        const char *boxText;
    } cases[] = {
        {"empty", QByteArray(""), "Fichier de configuration non présent ou défectueux."},
        {"truncated", "\"V2.7.11\",1,1,1\r\n#TRUE#\r\n\"/m/\",0\r\n\" - \"", "Erreur n°62"},
        {"bad Boolean", "\"V2.7.11\",0,1,1\r\nmaybe\r\n", "Erreur n°13"},
        {"garbage", garbage, "Erreur n°13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fakes.prompter.boxes.clear();
        writeFile(cfg(), c.content);
        writeFile(cfg() + ".bak", "good backup");
        writeFile(cfg() + ".bad", "an earlier damaged file");
        const auto r = OpenFichierInit();
        EXPECT_TRUE(r.autoConfigured);
        EXPECT_FALSE(QFile::exists(cfg()));
        EXPECT_EQ(readFile(cfg() + ".bad"), "an earlier damaged file");
        EXPECT_EQ(readFile(cfg() + ".bad1"), c.content);
        ASSERT_FALSE(fakes.prompter.boxes.empty());
        const QString box = fakes.prompter.boxes.front().text;
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.boxText))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Le fichier défectueux est conservé sous le nom :\n") + cfg() + ".bad1"))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("La copie de sauvegarde 'Auralith.cfg.bak' reste inchangée.")));

        ASSERT_TRUE(SaveFichierInit());
        EXPECT_EQ(readFile(cfg() + ".bak"), "good backup");
        EXPECT_EQ(readFile(cfg() + ".bad1"), c.content);
        EXPECT_TRUE(readFile(cfg()).startsWith("\"" + product::versionText().toUtf8() + "\","));
    }
}

// A first field that is no version is not migrated as the oldest version (which would turn on the beta
// ID3v2 writing), and the box shows it cut and printable.
TEST_F(FichierInitTest, GarbageVersionTextIsNeitherMigratedNorShownRaw)
{
    writeFile(cfg(), garbageFile());
    OpenFichierInit();
    for (const auto &b : fakes.prompter.boxes)
        EXPECT_NE(b.title, product::title(QStringLiteral("Avertissement"))) << b.text.toStdString();
    EXPECT_FALSE(config().flag(u"GlobSecuEnrTagMP3V2"));
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    const QString box = fakes.prompter.boxes.front().text;
    const QString shown = QStringLiteral("Ouverture fichier de configuration ??PK???") + QStringLiteral("ÿþthis text runs on far beyond fo...")
                        + QStringLiteral(" : \nErreur n°13");
    EXPECT_TRUE(box.startsWith(shown)) << box.toStdString();

    // A real version text that fails is still migrated from its version, as before.
    SetUp();
    fakes.prompter.boxes.clear();
    writeFile(cfg(), "\"V2.5.0\",0,1,1\r\nmaybe\r\n");
    OpenFichierInit();
    EXPECT_TRUE(config().flag(u"GlobSecuEnrTagMP3V2")); // = SafeFileFM of the automatic configuration
}

// When the damaged file cannot be moved (a read-only file system, root only), the box says so and the
// next save still leaves the backup alone.
TEST_F(FichierInitTest, DamagedFileThatCannotMoveIsNotCopiedOverTheBackup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QByteArray point = QFile::encodeName(dir);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "tmpfs not mountable here";
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};
    writeFile(cfg(), "\"V2.7.11\",0,1,1\r\nmaybe\r\n");
    writeFile(cfg() + ".bak", "good backup");
    ASSERT_EQ(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    OpenFichierInit();
    ASSERT_EQ(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT, nullptr), 0);
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.boxes.front().text.contains(
        QStringLiteral("Le fichier défectueux n'a pas pu être mis de côté (Erreur n°70: Permission refusée).")))
        << fakes.prompter.boxes.front().text.toStdString();
    EXPECT_FALSE(QFile::exists(cfg() + ".bad"));
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readFile(cfg() + ".bak"), "good backup");
    // Once a good file is written, the backup follows the next saves again.
    const QByteArray good = readFile(cfg());
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readFile(cfg() + ".bak"), good);
}

TEST_F(FichierInitTest, BackupsFollowTheirSettings)
{
    writeFile(cfg(), "old cfg");
    writeFile(cfg() + ".bak", "older cfg");
    writeFile(dir + "Auralith.enc", "enc");
    writeFile(dir + "Auralith.enc.bak", "older enc");
    config().set(u"SafeSaveCfgBak", false);
    config().set(u"ConfigEncBak", true);
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readFile(cfg() + ".bak"), "older cfg");
    EXPECT_EQ(readFile(dir + "Auralith.enc.bak"), "enc");

    const QByteArray current = readFile(cfg());
    config().set(u"SafeSaveCfgBak", true);
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readFile(cfg() + ".bak"), current);
}

// A save killed in the middle of any write leaves the configuration and its backup as they were.
TEST_F(FichierInitTest, InterruptedSaveKeepsTheOldFileAndItsBackup)
{
    for (const QString &failing : {QStringLiteral("Auralith.cfg"), QStringLiteral("Auralith.cfg.bak")}) {
        SCOPED_TRACE(failing.toStdString());
        writeFile(cfg(), "good cfg");
        writeFile(cfg() + ".bak", "good backup");
        setAtomicWriteFailureHook([&](const QString &path) { return path.endsWith(u'/' + failing); });
        fakes.prompter.boxes.clear();
        EXPECT_FALSE(SaveFichierInit());
        EXPECT_EQ(readFile(cfg()), "good cfg");
        EXPECT_EQ(readFile(cfg() + ".bak"), failing == u"Auralith.cfg" ? "good cfg" : "good backup");
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("ERREUR PROGRAMME")));
        EXPECT_TRUE(fakes.prompter.last().text.contains(failing == u"Auralith.cfg" ? u"SaveFichierInit" : u"CopyFichierInit"));
        EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Chemin Install=") + dir));
        EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2); // no temporary file left behind
    }
}

TEST_F(FichierInitTest, SaveNowAndQuitWithoutSaving)
{
    std::vector<std::pair<bool, bool>> nowPlaying;
    configHooks().saveNowPlaying = [&](bool playing, bool view) {
        nowPlaying.emplace_back(playing, view);
        return true;
    };
    writeFile(dir + "Auralith.enc", "enc");
    EXPECT_TRUE(saveConfigurationNow({false, false, true}));
    EXPECT_TRUE(QFile::exists(cfg()));
    EXPECT_TRUE(nowPlaying.empty());
    EXPECT_EQ(readFile(dir + "Auralith.enc"), "enc");

    QFile::remove(cfg());
    EXPECT_TRUE(saveConfigurationNow({true, false, false}));
    EXPECT_FALSE(QFile::exists(cfg()));
    EXPECT_EQ(nowPlaying, (std::vector<std::pair<bool, bool>>{{true, false}}));

    setQuitWithoutSaving(true);
    EXPECT_TRUE(saveConfigurationAtExit());
    EXPECT_FALSE(QFile::exists(cfg()));
    setQuitWithoutSaving(false);
    EXPECT_TRUE(saveConfigurationAtExit());
    EXPECT_TRUE(QFile::exists(cfg()));
}

TEST_F(FichierInitTest, ProfileDirectoriesAndVersionOfTheirFiles)
{
    EXPECT_EQ(RepertoireProfil(DefaultProfileName, false), dir);
    EXPECT_EQ(RepertoireProfil(QStringLiteral("Administrateur"), false), dir + "Profils/Administrateur/");
    for (const char *bad : {"..", "a/b", "", "x\ny"})
        EXPECT_EQ(RepertoireProfil(QString::fromLatin1(bad), true), QString()) << bad;
    EXPECT_EQ(LitVersionCfg(QStringLiteral("Paul")), "<Fichier absent>");
    setOpenProfileName(QStringLiteral("Paul"));
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_TRUE(QFile::exists(dir + "Profils/Paul/Auralith.cfg"));
    EXPECT_EQ(LitVersionCfg(QStringLiteral("Paul")), product::versionText());
    EXPECT_EQ(NomFichierCfg(), dir + "Profils/Paul/Auralith.cfg");
}

} // namespace
