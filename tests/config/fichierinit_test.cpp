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
        if (qEnvironmentVariableIsSet("AURALITH_REGEN_FIXTURES"))
            writeFile(fixture(QString::fromLatin1(row.file) + QStringLiteral(".saved")),
                      QByteArray(saved).replace(dir.toUtf8(), "@PROFILEDIR@"));
        EXPECT_EQ(saved, expected);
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
    for (const QString failing : {QStringLiteral("Auralith.cfg"), QStringLiteral("Auralith.cfg.bak")}) {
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
