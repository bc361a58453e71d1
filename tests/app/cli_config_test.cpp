// auralith-cli config, run as a program with its own HOME: what `set` writes is read back from the
// profile file's fields by a reader of this test (one field changes, nothing else), `get` and `list`
// print it; the values, keys and profiles it refuses leave the file as it was; a save that fails under an
// injected fault is said and leaves the previous file whole; the ID3v2 right granted from the command line
// lets `tag --v2` write.
#include "app/console.h"
#include "app/program.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "support/clirun.h"
#include "support/faultrun.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

const QString kShim = QStringLiteral(AURALITH_FAULT_SHIM);

CliRun cfg(const QStringList &args, const QString &home)
{
    return runCliAs(QStringList{QStringLiteral("config")} + args, home);
}

QString cfgFile(const QString &home) { return home + QStringLiteral("/.config/auralith/Auralith.cfg"); }

// The fields of the profile file as written: comma-separated on CR LF lines, a quoted field up to its
// closing quote (its quotes taken off), an unquoted one trimmed.
QStringList fields(const QByteArray &bytes)
{
    QStringList out;
    for (const QString &line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        qsizetype i = 0;
        while (i <= line.size()) {
            if (i < line.size() && line[i] == u'"') {
                const qsizetype end = line.indexOf(u'"', i + 1);
                out << line.mid(i + 1, end - i - 1);
                i = line.indexOf(u',', end);
            } else {
                const qsizetype comma = line.indexOf(u',', i);
                out << line.mid(i, comma < 0 ? -1 : comma - i).trimmed();
                i = comma;
            }
            if (i < 0)
                break;
            ++i;
        }
    }
    return out;
}

// The one field that differs between two versions of the file: {before, after}; empty when the files do
// not differ in exactly one field.
QStringList oneChange(const QByteArray &before, const QByteArray &after)
{
    const QStringList a = fields(before), b = fields(after);
    if (a.size() != b.size())
        return {};
    QStringList change;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (!change.isEmpty())
                return {};
            change = {a[i], b[i]};
        }
    return change;
}

// A HOME whose profile file exists, written by the command itself.
QString homeWithFile()
{
    const QString home = freshDir(QStringLiteral("home"));
    const CliRun r = cfg({"set", "ConfigCfgBak", "faux"}, home);
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(cfgFile(home)));
    return home;
}

} // namespace

TEST(CliConfig, SetWritesOneFieldThatGetAndListReadBack)
{
    const QString home = homeWithFile();
    const struct {
        QStringList set;
        QStringList change; // the field as the file held it, then as it holds it
        const char *get;    // what `get` prints after
    } cases[] = {
        {{"play_interval", "7,5"}, {"5", "7.5"}, "7.5\n"},
        {{"ConfigSepChampFichier", " ~ "}, {" - ", " ~ "}, " ~ \n"},
        {{"GlobSecuEnrTagMP3V2", "vrai"}, {"#FALSE#", "#TRUE#"}, "Vrai\n"},
        {{"FrmMedia_Multiple_Count", "10"}, {"1", "10"}, "10\n"},
        {{"Left1", "-120"}, {"0", "-120"}, "-120\n"}, // a negative number is a value, not an option
        {{"Img_Filter", "*.PNG"}, {"*.jpg", "*.png"}, "*.png\n"},
        {{"Media_File_Filter", " *.OGG ; ;*.flac "}, {"*.mp3", "*.ogg;*.flac"}, "*.ogg;*.flac\n"},
    };
    for (const auto &c : cases) {
        const QByteArray before = readFile(cfgFile(home));
        CliRun r = cfg(QStringList{QStringLiteral("set")} + c.set, home);
        ASSERT_EQ(r.status, 0) << c.set.join(u' ').toStdString() << ": " << r.errText().toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(oneChange(before, readFile(cfgFile(home))), c.change) << c.set.join(u' ').toStdString();
        r = cfg({"get", c.set[0]}, home);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.outText(), QString::fromUtf8(c.get)) << c.set[0].toStdString();
    }
    // The same value again changes nothing.
    const QByteArray now = readFile(cfgFile(home));
    EXPECT_EQ(cfg({"set", "PLAY_INTERVAL", "7.5"}, home).status, 0);
    EXPECT_EQ(readFile(cfgFile(home)), now);

    // A glob or a part of the name, without case; sorted without case.
    CliRun r = cfg({"list", "play_*"}, home);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.outText(), QStringLiteral("Play_Autoreverse=Vrai\nPlay_Interval=7.5\nPlay_RSM_SaveFilePosition=Vrai\n"
                                          "Play_RSM_SaveFileScreen=Vrai\n"));
    r = cfg({"list", "WIDHTMAX"}, home);
    EXPECT_EQ(r.outText(), QStringLiteral("LV_ColAlbum_WidhtMax=40000\nLV_ColArtist_WidhtMax=40000\nLV_ColTitle_WidhtMax=40000\n"));
    r = cfg({"list"}, home);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.outText().contains(QStringLiteral("\nSafeConfig=Vrai\n"))) << r.outText().toStdString();
    EXPECT_FALSE(r.outText().contains(QStringLiteral("\nSafeImg="))) << "a setting of the run only";
}

TEST(CliConfig, RefusedValuesKeysAndLocksLeaveTheFileAsItWas)
{
    const QString home = homeWithFile();
    const QByteArray before = readFile(cfgFile(home));
    const struct {
        QStringList args;
        int status;
    } refused[] = {
        {{"set", "RepAlbum_NbMinObjets", "40000"}, 2},   // beyond the dialog's bounds
        {{"set", "FrmMedia_Multiple_Count", "0"}, 2},
        {{"set", "Media_View_File", "3"}, 2},
        {{"set", "Width1", "12abc"}, 2},                  // not a number
        {{"set", "Play_Interval", "vite"}, 2},
        {{"set", "GlobSecuEnrTagMP3V2", "peut-être"}, 2}, // not a Boolean
        {{"set", "LV_ColTitle_Widht", "20"}, 2},          // a width the opening would not keep
        {{"set", "Media_File_SepField", "a/b"}, 2},       // a character file names cannot hold
        {{"set", "Img_Filter", "*.tif"}, 2},              // not one of the dialog's entries
        {{"set", "Img_Path", "/a\"b/"}, 2},               // the file has no escape for a quote
        {{"set", "Frame_Language_Default", "xx"}, 2},
        {{"set", "PasDeTelleCle", "1"}, 2},
        {{"get", "PasDeTelleCle"}, 2},
        {{"set", "Play_Interval"}, 2},
        {{"dump"}, 2},
        {{"set", "Media_Path", "/tmp/"}, 1},              // left to the window
        {{"set", "ModeListe", "/9"}, 1},
        {{"set", "SafeImg", "vrai"}, 1},                  // a setting of the run only
    };
    for (const auto &c : refused) {
        const CliRun r = cfg(c.args, home);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString() << ": " << r.errText().toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(readFile(cfgFile(home)), before) << c.args.join(u' ').toStdString();
    }
    // The dialog's lock: unticked, only the box itself changes.
    ASSERT_EQ(cfg({"set", "GlobSecuConfig", "faux"}, home).status, 0);
    const QByteArray locked = readFile(cfgFile(home));
    CliRun r = cfg({"set", "Play_Interval", "3"}, home);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("SafeConfig VRAI"))) << r.errText().toStdString();
    EXPECT_EQ(readFile(cfgFile(home)), locked);
    EXPECT_EQ(cfg({"set", "SafeConfig", "vrai"}, home).status, 0);
    EXPECT_EQ(cfg({"set", "Play_Interval", "3"}, home).status, 0);
    EXPECT_EQ(cfg({"get", "play_interval"}, home).outText(), QStringLiteral("3\n"));
}

TEST(CliConfig, AProfileWithoutFullRightsChangesNothingAndDoesNotSeeTheChildSafetyWords)
{
    // The profiles of this process's own home, which the program then reads.
    HeadlessStartupUi ui;
    Program p(ui, {}, QCoreApplication::applicationDirPath());
    p.decideConfigDirs();
    profileSession().load();
    const auto made = profileSession().create(QStringLiteral("moyen"), QString(), 2);
    ASSERT_TRUE(made == ProfileSession::Refusal::None || made == ProfileSession::Refusal::Exists);
    const QString file = NomFichierCfg(QStringLiteral("moyen"));
    const QByteArray before = QFileInfo::exists(file) ? readFile(file) : QByteArray();

    for (const char *key : {"GlobSecuEnrTagMP3V2", "Play_Interval", "SafeConfig"}) {
        const CliRun r = cfg({"--profil", "moyen", "set", key, "1"}, QString());
        EXPECT_EQ(r.status, 1) << key;
        EXPECT_TRUE(r.errText().contains(Console::rightsRefusal())) << key << ": " << r.errText().toStdString();
    }
    EXPECT_EQ(QFileInfo::exists(file) ? readFile(file) : QByteArray(), before);
    // The rights in force are the restricted ones.
    EXPECT_EQ(cfg({"--profil", "moyen", "get", "GlobSecuEnrTagMP3V2"}, QString()).outText(), QStringLiteral("Faux\n"));
    EXPECT_EQ(cfg({"--profil", "moyen", "get", "SafeChild_Text"}, QString()).status, 1);
    const CliRun all = cfg({"--profil", "moyen", "list"}, QString());
    EXPECT_EQ(all.status, 0);
    EXPECT_FALSE(all.outText().contains(QStringLiteral("SafeChild_"))) << all.outText().toStdString();
    EXPECT_TRUE(cfg({"--profil", "administrateur", "list", "SafeChild_"}, QString()).outText().contains(QStringLiteral("SafeChild_Text=")));
}

TEST(CliConfig, AFailedSaveIsSaidAndLeavesThePreviousFileWhole)
{
    const QString home = homeWithFile();
    const QString dir = QFileInfo(home + QStringLiteral("/.config/auralith")).canonicalFilePath();
    const QByteArray before = readFile(cfgFile(home));
    for (const char *fault : {"write:ENOSPC:1", "creat:ENOSPC:1", "fsync:EIO:1", "close:EIO:1", "rename:EIO:1"}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        addFault(env, kShim, QString::fromLatin1(fault), dir);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"),
                {QStringLiteral("config"), QStringLiteral("set"), QStringLiteral("Play_Interval"), QStringLiteral("9")});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("faultshim: "))) << fault << ": " << err.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << fault << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("n'a pas pu être enregistrée"))) << fault;
        EXPECT_EQ(readFile(cfgFile(home)), before) << fault;
    }
    // Without the fault, the same command does it.
    EXPECT_EQ(cfg({"set", "Play_Interval", "9"}, home).status, 0);
    EXPECT_EQ(oneChange(before, readFile(cfgFile(home))), (QStringList{QStringLiteral("5"), QStringLiteral("9")}));
}

TEST(CliConfig, TheId3v2RightGrantedHereLetsTagWriteAndTheStartQuestionIsSaid)
{
    if (plainMp3Bytes().isEmpty() || !haveMutagen())
        GTEST_SKIP() << "lame, sox or mutagen missing";
    const QString home = homeWithFile();
    const QString media = QFileInfo(freshDir(QStringLiteral("media"))).canonicalFilePath() + u'/';
    const QString f = makeMp3(media + QStringLiteral("a.mp3"));
    const QStringList tag{QStringLiteral("tag"), QStringLiteral("--v2"), QStringLiteral("titre=Accordé"), f};

    CliRun r = runCliAs(tag, home);
    EXPECT_EQ(r.status, 1) << "the right is off in a new profile: " << r.errText().toStdString();

    // The reminder of the window's start question on: granting the right says that the window will ask.
    ASSERT_EQ(cfg({"set", "ConfigMsgBoxSaveTagID3V2EgalTrue", "vrai"}, home).status, 0);
    r = cfg({"set", "GlobSecuEnrTagMP3V2", "VRAI"}, home);
    ASSERT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.errText().contains(QStringLiteral("VBR"))) << r.errText().toStdString();
    EXPECT_TRUE(r.errText().contains(QStringLiteral("prochain démarrage"))) << r.errText().toStdString();
    // The question the command's own opening answers does not change what the file holds.
    EXPECT_EQ(cfg({"get", "ConfigMsgBoxSaveTagID3V2EgalTrue"}, home).outText(), QStringLiteral("Vrai\n"));

    r = runCliAs(tag, home);
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_EQ(mutagenId3v2(f).value(QStringLiteral("TIT2")).toString(), QStringLiteral("Accordé"));
}
