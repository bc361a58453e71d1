#include "app/cmdline.h"
#include "app/program.h"
#include "app/session.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/journal.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace au;

namespace {
struct RecordingUi : StartupUi {
    QStringList calls;
    int exitCode = -1;
    void createMainWindow() override { calls << "createMainWindow"; }
    void showSplash() override { calls << "showSplash"; }
    void setSplashStatus(const QString &t) override { calls << "status:" + t; }
    void setCaption(const QString &c) override { calls << "caption:" + c; }
    void applyLayout() override { calls << "applyLayout"; }
    void showMainWindow() override { calls << "showMainWindow"; }
    void stopTimers() override { calls << "stopTimers"; }
    void closeWindows() override { calls << "closeWindows"; }
    void endProgram(int code) override
    {
        calls << "end";
        exitCode = code;
    }
};

struct ProgramFixture : ::testing::Test {
    test::FakeServices fakes;
    RecordingUi ui;
    QString appDir = test::freshDir(QStringLiteral("app"));
    void SetUp() override
    {
        QDir(privateBaseDir()).removeRecursively();
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/auralith").removeRecursively();
    }
};

mode_t modeOf(const QString &path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}
} // namespace

TEST(CommandLine, ArgumentsAreOptionsOrOnePath)
{
    struct Case {
        QStringList args;
        bool info; QString infoFile; bool noAuto; QString media;
    } cases[] = {
        {{"/FrmInfoFiles", "/no/such.mp3"}, true, "/no/such.mp3", false, ""},
        {{"/frminfofiles\"/a b/c.mp3\""}, true, "/a b/c.mp3", false, ""},
        {{"/ForceCfgPathExe"}, false, "", false, ""},
        {{"/NOTREPSAUTO", "/music/a/b.mp3"}, false, "", true, "/music/a/b.mp3"},
        {{"\"/m/x y.m3u\""}, false, "", false, "/m/x y.m3u"},
        {{"a.mp"}, false, "", false, ""},            // four characters or fewer: ignored
        {{"/a/b/c.mp3", "/d.mp3"}, false, "", false, "/a/b/c.mp3"},
    };
    for (const Case &c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.infoMode, c.info) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.infoFile, c.infoFile);
        EXPECT_EQ(cl.noAutoSearch, c.noAuto);
        EXPECT_EQ(cl.mediaPath, c.media);
    }
}

TEST(Session, PrivateDirectoriesNumberedByMkdir)
{
    const QString base = privateBaseDir();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(modeOf(base), 0700u);
    int n1 = 0, n2 = 0;
    const QString d1 = createSessionDir(base, &n1);
    const QString d2 = createSessionDir(base, &n2);
    EXPECT_EQ(n2, n1 + 1);
    EXPECT_TRUE(d1.endsWith(QStringLiteral("~$$q1q%1/").arg(n1)));
    EXPECT_EQ(modeOf(d2), 0700u);
    test::writeFile(d1 + "~$$q1q8q.m3u", "x");
    removeSessionDir(d1);
    removeSessionDir(d2);
    EXPECT_FALSE(QFileInfo::exists(d1));
}

TEST(Session, BaseThatIsNotADirectoryOfOursIsRefused)
{
    const QString runtime = test::freshDir(QStringLiteral("rt"));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QFile::link(QStringLiteral("/tmp"), runtime + QStringLiteral("/auralith"));
    QString problem;
    EXPECT_TRUE(privateBaseDir(&problem).isEmpty());
    EXPECT_FALSE(problem.isEmpty());
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(ProgramFixture, StartsThenQuitsThroughTheStepLists)
{
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.loading());
    EXPECT_EQ(ui.calls, (QStringList{"createMainWindow", "caption:Auralith", "showSplash",
                                     "status:Initialisation de la fenêtre principale...", "applyLayout", "showMainWindow"}));
    const QString session = appDirs().sessionDir;
    EXPECT_EQ(appDirs().sessionNumber, 1);
    EXPECT_EQ(modeOf(session), 0700u);
    EXPECT_TRUE(journalRight());
    EXPECT_TRUE(fakes.instance.held);
    EXPECT_TRUE(fakes.shell.inhibited);
    EXPECT_TRUE(appDirs().userCfgDir.endsWith(QStringLiteral("/.config/auralith/")));
    EXPECT_TRUE(appDirs().logDir.endsWith(QStringLiteral("/.local/state/auralith/")));
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // Every temporary file goes, with the directory, whatever is in it.
    test::writeFile(appDirs().sessionTempFile(8), "x");
    test::writeFile(appDirs().sessionTempFile(1), "x");
    p.quit(false);
    EXPECT_FALSE(QFileInfo::exists(session));
    EXPECT_TRUE(QFileInfo::exists(appDirs().userCfgDir + "Auralith.cfg")); // saved at exit
    EXPECT_EQ(ui.calls.mid(6), (QStringList{"stopTimers", "closeWindows", "end"}));
    EXPECT_EQ(ui.exitCode, 0);
    EXPECT_FALSE(fakes.instance.held);
    EXPECT_FALSE(fakes.shell.inhibited);
    p.quit(false); // a second request while quitting does nothing
    EXPECT_EQ(ui.calls.count("end"), 1);
}

TEST_F(ProgramFixture, SecondCopyEndsSilently)
{
    fakes.instance.otherRunning = true;
    Program p(ui, {QStringLiteral("/music/a.mp3")}, appDir);
    EXPECT_FALSE(p.start());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(ui.calls.isEmpty());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(ProgramFixture, InfoModeWithMissingFileShowsTheMessageAndNoWindow)
{
    fakes.instance.otherRunning = true; // runs even beside a running copy
    Program p(ui, {QStringLiteral("/FrmInfoFiles"), QStringLiteral("/no/such.mp3")}, appDir);
    EXPECT_FALSE(p.start());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier '/no/such.mp3' inexistant !"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(ProgramFixture, StaleSessionDirectoryGivesTheNextNumberAndNoJournal)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        config().set(u"ConfigWriteJournalCmd", true);
        first.quit(false);
    }
    const QString stale = privateBaseDir() + QStringLiteral("~$$q1q1");
    QDir().mkpath(stale);
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(appDirs().sessionNumber, 2);
    EXPECT_FALSE(journalRight());
    EXPECT_TRUE(journalOn());
    QFile::remove(appDirs().journalFile());
    writeJournalRecord(QStringLiteral("CopieFichier"), QStringLiteral("File=/a.mp3"), QStringLiteral("Copie de fichier"));
    EXPECT_FALSE(journalExists()); // this session writes no journal line
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Activation du journal des commandes"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("2 sessions sont actives. \nSeule la première session peut autoriser la gestion du journal des commandes (si elle a les droits nécessaires)."));
    p.quit(true);
    EXPECT_TRUE(quitWithoutSaving());
    EXPECT_TRUE(QFileInfo::exists(stale)); // another session's directory is not ours to remove
}

TEST_F(ProgramFixture, PortableInstallKeepsEverythingBesideTheProgram)
{
    test::writeFile(appDir + "/Auralith.utl", "");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(appDirs().userCfgDir, appDir + u'/');
    EXPECT_EQ(appDirs().logDir, appDir + u'/');
    p.quit(true);
}

TEST_F(ProgramFixture, OldConfigurationBesideTheProgramMovesOnce)
{
    test::writeFile(appDir + "/Auralith.cfg", "cfg");
    test::writeFile(appDir + "/Auralith.enc", "enc");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(test::readFile(appDirs().userCfgDir + "Auralith.cfg"), QByteArray("cfg"));
    EXPECT_EQ(test::readFile(appDirs().userCfgDir + "Auralith.enc"), QByteArray("enc"));
    EXPECT_FALSE(QFileInfo::exists(appDir + "/Auralith.cfg"));
    // The migration is announced first (the unreadable "cfg" then brings the profile file's own boxes).
    ASSERT_GE(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.boxes[0].title, QStringLiteral("Auralith 2012 : Migration du répertoire de configuration"));
    p.quit(true);
}

TEST_F(ProgramFixture, QuitWithoutSavingLeavesTheProfileFileButRemovesTemporaryFiles)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        first.quit(false);
    }
    const QString cfg = appDirs().userCfgDir + "Auralith.cfg";
    const QByteArray saved = test::readFile(cfg);
    ASSERT_FALSE(saved.isEmpty());
    test::writeFile(cfg, saved + "\r\n");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    const QString session = appDirs().sessionDir;
    p.quit(true);
    EXPECT_EQ(test::readFile(cfg), saved + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(session));
}

TEST(ProgramSteps, ArchitectureNotesNameEveryStep)
{
    const QByteArray doc = test::readFile(test::sourceDir() + "/docs/architecture.md");
    ASSERT_FALSE(doc.isEmpty());
    const QString text = QString::fromUtf8(doc).replace(u'\n', u' ');
    for (const auto *list : {&Program::entrySteps(), &Program::startupSteps(), &Program::shutdownSteps()})
        for (const Program::Step &s : *list)
            EXPECT_TRUE(text.contains(u'"' + QString::fromUtf8(s.name) + u'"')) << s.name;
}
