/*
 * Tests the settings table and the ways settings are stored. SetUp points the user configuration
 * directory at a fresh folder, opens the default profile, clears the hooks and resets every
 * setting, so each test starts from the same shared state; TearDown clears the hooks again. The
 * round trips give every setting a value unlike its default, write it with SaveFichierInit or
 * exportConfiguration, reset, read it back and compare with the Stored and Exported flags of the
 * table. Other tests cover the setter's checks, name lookup, column-width normalisation, version
 * comparison, import edge cases and the export command.
 */
#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/confighooks.h"
#include "config/configexport.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/settings.h"
#include "config/versiontext.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace au;
using au::test::readFile;
using au::test::writeFile;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Stands in for the prompter and the shell, so the boxes shown and the file-dialog answers are
    // read from and fed through it.
    test::FakeServices fakes;
    QString dir;

    void SetUp() override
    {
        dir = test::freshDir(QStringLiteral("set")) + u'/';
        // The profile file is written and read under this directory, so no test sees the files of
        // another.
        appDirs().userCfgDir = dir;
        setOpenProfileName(DefaultProfileName);
        configHooks() = ConfigHooks();
        // config() is one shared object, so values set by an earlier test are cleared here.
        config().resetDefaults();
    }
    void TearDown() override
    {
        configHooks() = ConfigHooks();
        // The export test installs a failing atomic-write hook; clearing it keeps later writes
        // from failing.
        setAtomicWriteFailureHook(nullptr);
    }

    // A value unlike the default for every setting, accepted by the setter and by every normalisation.
    static QVariant sample(const SettingDef &d, int i)
    {
        const QVariant dflt = d.defaultValue();
        // The external text program must name an existing program, so it gets a real path instead
        // of a made-up text.
        if (d.name == u"ProgExtern_TXT_ASCII")
            return QStringLiteral("/bin/sh"); // must name an existing program
        if (d.name == u"ConfigCheminSon")
            return QStringLiteral("/m/b/");
        switch (d.type) {
        case SettingType::Boolean: return !dflt.toBool();
        case SettingType::StringList: return QStringList{"/m/a/", "/m/b/"};
        case SettingType::String: return QStringLiteral("x%1").arg(d.name).toLower();
        default:
            if (d.maxItems > 0) {
                QVariantList l;
                for (int s = 0; s < d.maxItems; ++s)
                    l << double(i * 100 + s) + 0.5;
                return l;
            }
            // Numbers get a value far from their default: default 200 at index 5 gives 200 + 3001
            // + 5 = 3206, and a negative default such as -1 gives 0. A list of maxItems numbers at
            // index 3 with two items gives 300.5 and 301.5.
            return dflt.toDouble() < 0 ? dflt.toDouble() + 1 : dflt.toDouble() + 3001 + i;
        }
    }
    // Every setting takes its sample; returns the values as stored.
    static QHash<QString, QVariant> setSamples()
    {
        QHash<QString, QVariant> values;
        // The index is pre-incremented from 0, so the first setting gets 1 and each setting gets a
        // different sample.
        int i = 0;
        for (const SettingDef &d : settingsTable()) {
            EXPECT_TRUE(config().set(d.name, sample(d, ++i))) << d.name.toStdString();
            // The value is read back after set because the setter may normalise it; that stored
            // value is what the file must return.
            values.insert(d.name, config().value(d.name));
        }
        return values;
    }
};

// Every stored setting goes through the profile file and comes back; nothing else does.
TEST_F(SettingsTest, EveryStoredSettingSurvivesTheProfileFile)
{
    // The hook makes the player panel report a colour, which the save writes in place of the
    // sample of TpsLabels_ColorF.
    configHooks().playerPanelColour = [] { return std::optional<qint32>(123456); };
    QHash<QString, QVariant> expected = setSamples();
    expected["TpsLabels_ColorF"] = 123456;                 // written from the player panel
    expected["WindowState1"] = 0;                          // taken from the window, not restored
    expected["Reduit_Actif"] = false;                      // always false after loading
    expected["ConfigMsgBoxSaveTagID3V2EgalTrue"] = false;  // the ID3v2 warning was shown and answered
    expected["RepFM_ImgFolder_Affiche"] = true;            // any file of 2.7.8 or later
    ASSERT_TRUE(SaveFichierInit());
    config().resetDefaults();
    const auto r = OpenFichierInit();
    ASSERT_TRUE(r.read);
    for (const SettingDef &d : settingsTable()) {
        // A setting without the Stored flag must come back at its default; RepFM_ImgFolder_Affiche
        // is compared with its expected true value without needing the flag.
        const QVariant want = expected.contains(d.name) && (d.has(SettingFlag::Stored) || d.name == u"RepFM_ImgFolder_Affiche")
                                  ? expected[d.name]
                                  : d.defaultValue();
        EXPECT_EQ(config().value(d.name), want) << d.name.toStdString() << ": " << config().value(d.name).toString().toStdString();
    }
}

// Every exported setting goes through "[Config1]" and comes back; nothing else does.
TEST_F(SettingsTest, EveryExportedSettingSurvivesExportAndImport)
{
    QHash<QString, QVariant> expected = setSamples();
    // Set to 1 because export writes TRUE only for 1, and any other value comes back as 2.
    config().set(u"SafeChild_Pos", 1);
    expected["SafeChild_Pos"] = 1;
    const QString file = dir + "export.txt";
    ASSERT_TRUE(exportConfiguration(file));
    config().resetDefaults();
    ASSERT_TRUE(importConfiguration(file));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    for (const SettingDef &d : settingsTable()) {
        // Its sample "/m/b/" is not exported; after import it equals "/m/a/", the first entry of
        // Media_Path.
        if (d.name == u"ConfigCheminSon") {
            EXPECT_EQ(config().text(d.name), "/m/a/"); // not carried: the first directory becomes current
            continue;
        }
        const QVariant want = d.has(SettingFlag::Exported) ? expected[d.name] : d.defaultValue();
        EXPECT_EQ(config().value(d.name), want) << d.name.toStdString() << ": " << config().value(d.name).toString().toStdString();
    }
    const QByteArray text = readFile(file);
    // The file starts with the [Config1] header and ObjectDefault line; each media directory gets
    // its own three-blank-indented Media_Path_AddItem line, all ending in CRLF.
    EXPECT_TRUE(text.startsWith("[Config1]\r\nObjectDefault=\"CfgV3\"\r\n\r\n{FrmMain\\Locate}\r\n   Height1="));
    EXPECT_TRUE(text.contains("\r\n   Media_Path_AddItem=\"/m/a/\"\r\n   Media_Path_AddItem=\"/m/b/\"\r\n"));
}

TEST_F(SettingsTest, ChildSafetyPositionSurvivesExportAndImport)
{
    const QString file = dir + "child.txt";
    // Each tuple is the stored value, the text exported and the value imported: 1 gives TRUE and
    // 1, while 2 and 0 both give FALSE and come back as 2.
    for (auto [stored, exported, back] : {std::tuple{1, "TRUE", 1}, {2, "FALSE", 2}, {0, "FALSE", 2}}) {
        config().set(u"SafeChild_Pos", stored);
        ASSERT_TRUE(exportConfiguration(file));
        EXPECT_TRUE(readFile(file).contains(QByteArray("   SafeChild_Pos=") + exported + "\r\n"));
        // Setting 7 in between proves the import writes the value rather than leaving it.
        config().set(u"SafeChild_Pos", 7);
        ASSERT_TRUE(importConfiguration(file));
        EXPECT_EQ(config().number(u"SafeChild_Pos"), back) << stored;
    }
}

TEST_F(SettingsTest, SetterChecksAndNormalises)
{
    // Each case gives a name, a value, whether the setter accepts it and the value then read back:
    // "2.5" for Start_User_TipOfDay is stored as 2, "faux" as false, a filter is lower-cased, and
    // 0.1 comes back as the float nearest 0.1.
    struct Case {
        const char *name;
        QVariant value;
        bool accepted;
        QVariant stored;
    } cases[] = {
        {"Img_Path", QStringLiteral("/a\"b/"), false, {}},
        {"SafeChild_Text", QStringLiteral("a\nb"), false, {}},
        {"Media_Path", QStringList{"/ok/", "/bad\r/"}, false, {}},
        {"Media_Path", QStringList(11, QStringLiteral("/m/")), true, QStringList(11, QStringLiteral("/m/"))}, // grows past ten
        {"Media_Path", QStringList(32768, QStringLiteral("/m/")), false, {}},   // beyond the 16-bit count
        {"Media_File_Filter", QStringLiteral("*.MP3;*.Ogg"), true, QStringLiteral("*.mp3;*.ogg")},
        {"Start_User_TipOfDay", 40000, false, {}},
        {"Start_User_TipOfDay", QStringLiteral("2.5"), true, 2},
        {"Height1", 100000, true, 100000}, // twips in 32 bits
        {"Play_Autoreverse", QStringLiteral("faux"), true, false},
        {"Play_Autoreverse", QStringLiteral("#TRUE#"), true, true},
        {"Play_Autoreverse", QStringLiteral("peut-être"), false, {}},
        {"LV_ColTitle_WidhtMax", 0.1, true, double(0.1f)},
        {"GlobSecuFichier", true, true, true},          // console and dialog name of SafeFileFM
        {"configvolcd.enabled", true, true, true},      // any case
    };
    for (const Case &c : cases) {
        config().resetDefaults();
        // Taken after the reset, so a refused value can be shown to leave the default in place.
        const QVariant before = config().value(QString::fromLatin1(c.name));
        QString why;
        EXPECT_EQ(config().set(QString::fromLatin1(c.name), c.value, &why), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(config().value(QString::fromLatin1(c.name)), c.stored) << c.name;
        } else {
            EXPECT_EQ(config().value(QString::fromLatin1(c.name)), before) << c.name;
            EXPECT_TRUE(why.startsWith(u"Valeur refusée pour '")) << why.toStdString();
        }
    }
    // The last case set this setting through the name "configvolcd.enabled", written in a
    // different case.
    EXPECT_TRUE(config().flag(u"MediaFile_CDA_Vol_Enabled"));
    config().set(u"NbMaxiChansons", 5000); // not a profile setting: kept for the run
    EXPECT_EQ(config().number(u"NbMaxiChansons"), 5000);
}

TEST_F(SettingsTest, NamesOfTheTableAreUnique)
{
    QSet<QString> seen;
    // Every name of a setting, its own, console and dialog names, must lead findSetting back to
    // that same entry.
    for (const SettingDef &d : settingsTable())
        for (const QString &n : QStringList{d.name} + d.consoleNames + d.dialogNames)
            if (findSetting(n) != &d)
                ADD_FAILURE() << n.toStdString() << " names two settings";
    EXPECT_EQ(findSetting(u"ConfigCheminEditTexte")->name, "ProgExtern_TXT_ASCII");
    EXPECT_EQ(findSetting(u"ConfigMsgBoxVideJukeBox")->name, "MsgBox_Recall_ClearJukeBox");
    EXPECT_EQ(config().defaultOf(u"Frm_ColorB").toLongLong(), -2147483633);
    // The editor default comes from the fake shell, so it follows the services in use.
    EXPECT_EQ(config().defaultOf(u"ProgExtern_TXT_ASCII").toString(), fakes.shell.editor);
}

TEST_F(SettingsTest, ColumnWidthNormalisation)
{
    struct Case {
        const char *name;
        double value, result;
    } cases[] = {
        {"LV_ColTitle_Widht", 79, 1800}, {"LV_ColTitle_Widht", 80, 80},     {"LV_ColComment_Widht", 10, 200},
        {"LV_ColTrack_Widht", 0, 360},   {"LV_ColFileName_Widht", 199, 6800}, {"LV_ColFileName_Widht", 200, 200},
        {"LV_ColAlbum_WidhtMax", 0, 40000}, {"LV_ColAlbum_WidhtMax", 80, 80},
    };
    // Set and normalise in turn: a title width of 79 becomes 1800 while 80 stays; a file-name
    // width of 199 becomes 6800 while 200 stays; a WidhtMax of 0 becomes 40000.
    for (const Case &c : cases) {
        config().set(QString::fromLatin1(c.name), c.value);
        config().normaliseColumnWidths();
        EXPECT_EQ(config().real(QString::fromLatin1(c.name)), c.result) << c.name << " " << c.value;
    }
}

TEST(VersionText, ComparesPartsAsNumbers)
{
    struct Case {
        const char *a, *b;
        int result;
    } cases[] = {{"2.7.11", "2.7.8", 1}, {"2.7", "2.7.0", -1}, {"1.6.x", "1.6.0", 0}, {"2.10", "2.9.9", 1}, {"3", "3", 0}};
    // Parts compare as numbers: "2.10" is above "2.9.9" since 10 > 9, "2.7" is below "2.7.0", and
    // "1.6.x" equals "1.6.0". Each pair is checked both ways, so swapping the arguments must
    // negate the result.
    for (const Case &c : cases) {
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result) << c.a << " " << c.b;
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.result) << c.a << " " << c.b;
    }
    bool valid = true;
    // An empty version sets the valid flag to false.
    compareVersions(u"", u"1.0", &valid);
    EXPECT_FALSE(valid);
    // The leading blank and the V are dropped.
    EXPECT_EQ(bareVersion(u" V2.7.11"), "2.7.11");
}

TEST_F(SettingsTest, ImportEdges)
{
    // No media directory in the object: the list becomes empty.
    config().set(u"Media_Path", QStringList{"/m/a/"});
    // ObjectDefault is written in lower case here and the import still accepts it.
    writeFile(dir + "nodirs.txt", "[Config1]\r\nObjectDefault=\"cfgv3\"\r\n   Play_Interval=2.5\r\n");
    ASSERT_TRUE(importConfiguration(dir + "nodirs.txt"));
    EXPECT_TRUE(config().mediaPaths().isEmpty());
    EXPECT_EQ(config().real(u"Play_Interval"), 2.5);
    EXPECT_EQ(config().number(u"LV_ColorB"), 2232576); // keys the file does not carry keep their values

    // An unrelated text file changes nothing and says why.
    config().set(u"Play_Interval", 4.0);
    // The text has no [Config1] section, so the import refuses it and Play_Interval keeps 4.0.
    writeFile(dir + "notes.txt", "Liste de courses\r\n[Config2]\r\nPlay_Interval=9\r\n");
    EXPECT_FALSE(importConfiguration(dir + "notes.txt"));
    EXPECT_EQ(config().real(u"Play_Interval"), 4.0);
    EXPECT_TRUE(fakes.prompter.last().text.contains(u"ne contient pas de configuration exportée"));

    // A value the profile file could not hold is refused and named.
    writeFile(dir + "quote.txt", "[Config1]\r\nObjectDefault=\"CfgV3\"\r\n   Img_Filter=\"*.j\"pg\"\r\n");
    // The import as a whole succeeds; the value holding a stray quote is skipped, Img_Filter keeps
    // "*.bmp", and the box names the key.
    EXPECT_TRUE(importConfiguration(dir + "quote.txt"));
    EXPECT_EQ(config().text(u"Img_Filter"), "*.bmp");
    EXPECT_TRUE(fakes.prompter.last().text.contains(u"Img_Filter"));
}

TEST_F(SettingsTest, ExportCommandChecksTheNameAndKeepsTheOldFileOnFailure)
{
    struct Case {
        const char *answer;
        bool written;
    } cases[] = {{"a.TXT", true}, {"b", true}, {"c.ini", false}, {"", false}};
    for (const Case &c : cases) {
        fakes.prompter.files.push_back(c.answer[0] ? dir + QString::fromLatin1(c.answer) : QString());
        fakes.prompter.boxes.clear();
        EXPECT_EQ(MNExportCfg(), c.written) << c.answer;
        if (QByteArray(c.answer).endsWith(".ini")) {
            EXPECT_EQ(fakes.prompter.last().text, "Procédure : Exportation de la configuration\n L'extension doit être 'TXT'");
        }
    }
    EXPECT_TRUE(QFile::exists(dir + "a.TXT"));
    EXPECT_TRUE(QFile::exists(dir + "b.txt"));
    EXPECT_FALSE(QFile::exists(dir + "c.ini"));

    writeFile(dir + "keep.txt", "previous");
    // The hook makes the atomic write of keep.txt fail, so the old content must remain and exactly
    // one error box must appear.
    setAtomicWriteFailureHook([](const QString &p) { return p.endsWith(u"keep.txt"); });
    fakes.prompter.boxes.clear();
    EXPECT_FALSE(exportConfiguration(dir + "keep.txt"));
    EXPECT_EQ(readFile(dir + "keep.txt"), "previous");
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("ERREUR PROGRAMME")));
}

} // namespace
