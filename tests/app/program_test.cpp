/*
 * Checks command-line parsing, the numbered private session directories, and how a Program starts
 * and ends when driven through a recording UI and fake services. Each Program test calls start()
 * and then checks the order of UI calls, the boxes the fake prompter collected and the files left
 * on disk. It then calls quit or terminate. The fixture clears the private base directory and the
 * auralith configuration directory before each test, so session numbers start at 1 and no profile
 * carries over. Interrupting prompters call terminate from inside a box, to check that a request
 * during start-up or shut-down ends the program exactly once.
 */
#include "app/cmdline.h"
#include "app/console.h"
#include "app/fileinfo.h"
#include "app/mainsession.h"
#include "app/program.h"
#include "app/quietprompter.h"
#include "app/session.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/journal.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace au;

namespace {
// Records each UI request in order, with status and caption text appended, and keeps the code
// given to endProgram; -1 means the program never ended.
struct RecordingUi : StartupUi {
    QStringList calls;
    int exitCode = -1;
    void createMainWindow(MainSession &) override { calls << "createMainWindow"; }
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
    // Removing these directories makes each test start as the first session, with no profile left
    // by an earlier test.
    void SetUp() override
    {
        QDir(privateBaseDir()).removeRecursively();
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/auralith").removeRecursively();
    }
};

// Only the permission bits, masked with 0777. A failed stat leaves the zeroed struct, which gives
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}
} // namespace

TEST(CommandLine, ArgumentsAreOptionsOrOnePath)
{
    // The option names match regardless of case, and a quoted path glued to the option is
    // unquoted. With two paths only the first is kept.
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
    // Two directories made in a row take consecutive numbers, and each name ends with its number
    // and a slash.
    const QString d1 = createSessionDir(base, &n1);
    const QString d2 = createSessionDir(base, &n2);
    EXPECT_EQ(n2, n1 + 1);
    EXPECT_TRUE(d1.endsWith(QStringLiteral("~$$q1q%1/").arg(n1)));
    EXPECT_EQ(modeOf(d2), 0700u);
    // A file is written into d1 first, so the removal must handle a directory that is not empty.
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
    // The auralith entry under the runtime directory is a symbolic link to /tmp, so privateBaseDir
    // must return empty and report a problem.
    QFile::link(QStringLiteral("/tmp"), runtime + QStringLiteral("/auralith"));
    QString problem;
    EXPECT_TRUE(privateBaseDir(&problem).isEmpty());
    EXPECT_FALSE(problem.isEmpty());
    // Only EXPECT checks come before this line, so the variable is restored even when they fail.
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(ProgramFixture, StartsThenQuitsThroughTheStepLists)
{
    Program p(ui, {}, appDir);
    // The expected order creates the window and sets its caption before the splash, and shows the
    // window last.
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.loading());
    EXPECT_EQ(ui.calls, (QStringList{"createMainWindow", "caption:Auralith", "showSplash",
                                     "status:Nettoyage des fichiers temporaires...",
                                     "status:Initialisation de la fenêtre principale...", "applyLayout", "showMainWindow"}));
    const QString session = appDirs().sessionDir;
    // The first session in a cleaned base gets number 1 and holds the journal right, the
    // single-instance hold and the shell inhibition.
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
    // Temporary files numbered 8 and 1 sit in the session directory, and quitting must still
    // remove the whole directory.
    test::writeFile(appDirs().sessionTempFile(1), "x");
    p.quit(false);
    EXPECT_FALSE(QFileInfo::exists(session));
    EXPECT_TRUE(QFileInfo::exists(appDirs().userCfgDir + "Auralith.cfg")); // saved at exit
    // The first seven calls belong to the start, so quitting adds exactly stopTimers, closeWindows
    // and end.
    EXPECT_EQ(ui.calls.mid(7), (QStringList{"stopTimers", "closeWindows", "end"}));
    EXPECT_EQ(ui.exitCode, 0);
    EXPECT_FALSE(fakes.instance.held);
    EXPECT_FALSE(fakes.shell.inhibited);
    p.quit(false); // a second request while quitting does nothing
    EXPECT_EQ(ui.calls.count("end"), 1);
}

TEST_F(ProgramFixture, SecondCopyEndsSilently)
{
    // With another copy running, start returns false with exit code 0 and touches neither the UI
    // nor the prompter.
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

TEST_F(ProgramFixture, InfoModeShowsTheFileInformationAloneAndEnds)
{
    const QString file = test::writeFile(test::freshDir(QStringLiteral("info")) + QStringLiteral("/a.mp3"), "ID3");
    QStringList shown;
    bool standalone = false;
    // This asker stands in for the file-information dialog and records the files and the
    // standalone flag it got. It is cleared right after start.
    setFileInfoAsker([&](FileInfo &info) {
        shown = info.files();
        standalone = info.standalone;
    });
    Program p(ui, {QStringLiteral("/FrmInfoFiles"), file}, appDir);
    EXPECT_FALSE(p.start());
    setFileInfoAsker({});
    EXPECT_EQ(shown, QStringList{file});
    EXPECT_TRUE(standalone);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(ui.calls.isEmpty()); // no main window
}

TEST_F(ProgramFixture, LiveSessionGivesTheNextNumberAndNoJournal)
{
    {
        // The flag is set before quit so that the next start finds the journal on.
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        config().set(u"ConfigWriteJournalCmd", true);
        first.quit(false);
    }
    // Session 1 runs (its lock is held), whatever it has left in its directory.
    int liveNumber = 0;
    // A directory created here takes number 1 and stands for a session still running, so the
    // program must take 2.
    const QString live = createSessionDir(privateBaseDir(), &liveNumber);
    ASSERT_EQ(liveNumber, 1);
    test::writeFile(live + "~$$q1q8q.m3u", "x");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(appDirs().sessionNumber, 2);
    // Only session 1 may hold the journal right: this one has the journal on but writes no line,
    // and says so in exactly one box.
    EXPECT_FALSE(journalRight());
    EXPECT_TRUE(journalOn());
    QFile::remove(appDirs().journalFile());
    writeJournalRecord(QStringLiteral("CopieFichier"), QStringLiteral("File=/a.mp3"), QStringLiteral("Copie de fichier"));
    EXPECT_FALSE(journalExists()); // this session writes no journal line
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Activation du journal des commandes"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("2 sessions sont actives. \nSeule la première session peut autoriser la gestion du journal des commandes (si elle a les droits nécessaires)."));
    // quit(true) ends without saving, and the other session's file is still there afterwards.
    p.quit(true);
    EXPECT_TRUE(quitWithoutSaving());
    EXPECT_TRUE(QFileInfo::exists(live + "~$$q1q8q.m3u")); // another session's directory is not ours to remove
    removeSessionDir(live);
}

TEST_F(ProgramFixture, DirectoryOfADeadSessionIsClearedAndItsNumberTakenAgain)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        config().set(u"ConfigWriteJournalCmd", true);
        first.quit(false);
    }
    // A crashed session leaves its directory and its lock file; nobody holds the lock any more.
    const QString base = privateBaseDir();
    // A numbered directory with a file in it, plus a lock file nobody holds, stand for a crashed
    // session. The new start takes number 1 again and empties that directory.
    test::writeFile(base + "~$$q1q1/~$$q1q2q.m3u", "x");
    test::writeFile(base + "~$$q1q1.lock", "");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(appDirs().sessionNumber, 1);
    EXPECT_TRUE(journalRight());
    EXPECT_TRUE(fakes.prompter.boxes.empty()); // no "2 sessions sont actives"
    EXPECT_FALSE(QFileInfo::exists(base + "~$$q1q1/~$$q1q2q.m3u"));
    p.quit(false);
}

TEST(Session, LeftoversGoAndRunningSessionsStay)
{
    const QString base = privateBaseDir();
    QDir(base).removeRecursively();
    ASSERT_FALSE(privateBaseDir().isEmpty());
    int n = 0, n2 = 0;
    // Sessions 1 and 2 are made in a row; 1 then ends, leaving 2 running with a file in it.
    const QString running1 = createSessionDir(base, &n);
    const QString running2 = createSessionDir(base, &n2);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(n2, 2);
    removeSessionDir(running1); // session 1 ended normally
    test::writeFile(running2 + "~$$q1q3q.tmp", "running");
    // Leftovers of sessions whose process is gone: with and without a lock file, beyond the running one,
    // and a link that must go without what it points to.
    const QString outside = test::freshDir(QStringLiteral("outside"));
    test::writeFile(outside + "/keep.txt", "keep");
    // Leftovers: directory 1 with a file, directory 4 with its lock and a nested file, and entry 7
    // as a link to a directory outside the base.
    test::writeFile(base + "~$$q1q1/~$$q1q1q.tmp", "x");
    test::writeFile(base + "~$$q1q4.lock", "");
    test::writeFile(base + "~$$q1q4/a/b.tmp", "x");
    QFile::link(outside, base + "~$$q1q7");

    // The new session takes the lowest free number, 1, and gets an empty directory. Directory 2
    // keeps its file, 4 and its lock are gone, and link 7 is removed while its target's file
    // stays.
    const QString mine = createSessionDir(base, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(mine, base + "~$$q1q1/");
    EXPECT_TRUE(QDir(mine).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(test::readFile(running2 + "~$$q1q3q.tmp"), QByteArray("running"));
    EXPECT_FALSE(QFileInfo::exists(base + "~$$q1q4"));
    EXPECT_FALSE(QFileInfo::exists(base + "~$$q1q4.lock"));
    EXPECT_FALSE(QFileInfo(base + "~$$q1q7").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(base + "~$$q1q7"));
    EXPECT_EQ(test::readFile(outside + "/keep.txt"), QByteArray("keep"));

    // The next one after the running ones; each ending lets its number go.
    int next = 0;
    // With 1 and 2 taken the next number is 3. After all three are removed the base must hold
    // nothing, lock files included.
    const QString third = createSessionDir(base, &next);
    EXPECT_EQ(next, 3);
    for (const QString &d : {mine, running2, third})
        removeSessionDir(d);
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(ProgramFixture, PortableInstallKeepsEverythingBesideTheProgram)
{
    // An Auralith.utl file beside the program puts both the user configuration and the log
    // directory in the program's own directory.
    test::writeFile(appDir + "/Auralith.utl", "");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(appDirs().userCfgDir, appDir + u'/');
    EXPECT_EQ(appDirs().logDir, appDir + u'/');
    p.quit(true);
}

TEST_F(ProgramFixture, OldConfigurationBesideTheProgramMovesOnce)
{
    // A profile from the test data and an Auralith.enc are placed beside the program. Start must
    // copy both byte for byte into the user directory and remove the profile from beside the
    // program.
    const QByteArray profile = test::readFile(test::dataDir() + "/config/v2.7.7.cfg");
    ASSERT_FALSE(profile.isEmpty());
    test::writeFile(appDir + "/Auralith.cfg", profile);
    test::writeFile(appDir + "/Auralith.enc", "enc");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(test::readFile(appDirs().userCfgDir + "Auralith.cfg"), profile);
    EXPECT_EQ(test::readFile(appDirs().userCfgDir + "Auralith.enc"), QByteArray("enc"));
    EXPECT_FALSE(QFileInfo::exists(appDir + "/Auralith.cfg"));
    // The migration is announced first (the profile file's own boxes may follow).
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
    // The trailing CRLF changes the file, so any save at quit would show. quit(true) must leave it
    // as written while still removing the session directory.
    test::writeFile(cfg, saved + "\r\n");
    Program p(ui, {}, appDir);
    ASSERT_TRUE(p.start());
    const QString session = appDirs().sessionDir;
    p.quit(true);
    EXPECT_EQ(test::readFile(cfg), saved + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(session));
}

namespace {
// Hands each box's text to `onBox` once recorded, as the event loop of an open box would hand it a
// termination request.
struct InterruptingPrompter : test::FakePrompter {
    // Called with the box's text after the box is recorded, so a test can call terminate from
    // inside one chosen box.
    std::function<void(const QString &)> onBox;
    int dismissed = 0;
    Answer message(const QString &text, int style, const QString &title) override
    {
        const Answer a = FakePrompter::message(text, style, title);
        if (onBox)
            onBox(text);
        return a;
    }
    // Counts dismiss requests; every termination test expects exactly one.
    void dismissBoxes() override { ++dismissed; }
};

QStringList sessionDirsIn(const QString &base)
{
    // Directories in the base whose names match the session prefix, used to see which session
    // directories remain.
    return QDir(base).entryList({QStringLiteral("~$$q1q*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

TEST_F(ProgramFixture, TerminationDuringAStartUpBoxEndsOnceAtTheNextStep)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        config().set(u"ConfigWriteJournalCmd", true);
        first.quit(false);
    }
    const QString cfg = appDirs().userCfgDir + "Auralith.cfg";
    const QString cmu = appDirs().userCfgDir + "Auralith.cmu";
    const QByteArray profile = test::readFile(cfg);
    ASSERT_FALSE(profile.isEmpty());

    // Set only by the sessions case's arrange and cleared on each pass, so only that case leaves a
    // running session 1.
    QString live;
    // Each case opens one start-up box. The migration box comes before the profile step; the
    // reconfiguration box (from an emptied profile) and the sessions box come after it.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        const char *box;     // the box open when the request comes
        bool profileOpened;  // start-up had got past the profile step
    } cases[] = {
        {"migration box", [&] { QFile::remove(cmu); test::writeFile(appDir + "/Auralith.cmu", "[FilesCfgUser]\r\n"); },
         "ont été déplacés", false},
        {"reconfiguration box", [&] { test::writeFile(cfg, ""); }, "Reconfiguration automatique", true},
        {"sessions box", [&] { int n = 0; live = createSessionDir(privateBaseDir(), &n); }, "sessions sont actives", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(privateBaseDir()).removeRecursively();
        test::writeFile(cfg, profile);
        live.clear();
        c.arrange();
        // The UI is reset on each pass, so the counts of end and showSplash cover this start
        // alone.
        ui = RecordingUi{};
        InterruptingPrompter prompter;
        // The global prompter is swapped for each pass and put back at its end; the check after
        // the block shows the Program left it as set.
        services().prompter = &prompter;
        {
            Program p(ui, {}, appDir);
            // Set after the Program exists because it calls terminate; only a box containing the
            // case's phrase triggers it.
            prompter.onBox = [&](const QString &text) {
                if (text.contains(QString::fromUtf8(c.box)))
                    p.terminate();
            };
            EXPECT_FALSE(p.start());
            EXPECT_EQ(p.exitCode(), 0);
            EXPECT_FALSE(p.loading());
            ASSERT_FALSE(prompter.boxes.empty());
            // The last recorded box is the one that triggered the request, so start showed nothing
            // after it.
            EXPECT_TRUE(prompter.boxes.back().text.contains(QString::fromUtf8(c.box))); // no box after it
            EXPECT_EQ(prompter.dismissed, 1);
            // The shut-down ran once, in place of the rest of start-up.
            EXPECT_EQ(ui.calls.count("end"), 1);
            EXPECT_FALSE(ui.calls.contains("showSplash"));
            EXPECT_FALSE(ui.calls.contains("showMainWindow"));
            EXPECT_FALSE(fakes.instance.held);
            EXPECT_FALSE(fakes.shell.inhibited);
            // The program removes its own session directory; only the live session 1 of the
            // sessions case remains.
            EXPECT_EQ(sessionDirsIn(privateBaseDir()), live.isEmpty() ? QStringList{} : QStringList{"~$$q1q1"});
            p.terminate(); // a later request finds the program ended
            EXPECT_EQ(ui.calls.count("end"), 1);
        }
        EXPECT_EQ(services().prompter, &prompter);
        const QByteArray after = test::readFile(cfg);
        // Once past the profile step the end saves the profile, which then starts with the quoted
        // version line checked here. Before that step the file must stay byte for byte.
        if (c.profileOpened)
            EXPECT_TRUE(after.startsWith("\"V2.7.11\"")); // saved as at any end
        else
            EXPECT_EQ(after, profile); // the defaults of a half start are not written over the profile
        if (!live.isEmpty())
            removeSessionDir(live);
        services().prompter = &fakes.prompter;
    }
}

// An end asked while a box of start-up is open, at each step from the profile's opening to the restore of
// the last list: the profile file and the now-playing file are left byte for byte, whatever start-up had
// read of them. A start that showed its window writes them as every end does.
TEST_F(ProgramFixture, EndDuringStartUpLeavesTheProfileAndNowPlayingFilesAsTheyAre)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        first.quit(false);
    }
    const QString cfg = appDirs().userCfgDir + "Auralith.cfg";
    const QString enc = appDirs().userCfgDir + "Auralith.enc";
    const QByteArray profile = test::readFile(cfg);
    ASSERT_FALSE(profile.isEmpty());
    // Two entries, the second current; the window showed the now-playing list.
    const QByteArray nowPlaying = "2,2\r\n\"/m/a.mp3\"\r\n\"/m/b.mp3\"\r\n\"-------\"\r\n2\r\n\"/m/a.mp3\"\r\n\"/m/b.mp3\"\r\n"
                                  "\"/3\"\r\n\"\",\"\"\r\n";
    // Collects the start-up steps from Configuration du profil through Restauration de la dernière
    // liste, inclusive; at least eight are expected.
    QStringList steps;
    for (const Program::Step &step : Program::startupSteps()) {
        const QString name = QString::fromUtf8(step.name);
        if (name == "Configuration du profil" || !steps.isEmpty())
            steps << name;
        if (name == "Restauration de la dernière liste")
            break;
    }
    ASSERT_GE(steps.size(), 8);
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        test::writeFile(cfg, profile);
        test::writeFile(enc, nowPlaying);
        ui = RecordingUi{};
        InterruptingPrompter prompter;
        services().prompter = &prompter;
        {
            Program p(ui, {}, appDir);
            // Every box asks for termination, and the listener shows a box right after the chosen
            // step completes, so each pass cuts start-up at a different step.
            prompter.onBox = [&](const QString &) { p.terminate(); };
            p.setStepListener([&](const QString &done) {
                if (done == step)
                    showBox(QStringLiteral("Une boîte de démarrage"), Box::Exclamation, QStringLiteral("Auralith 2012"));
            });
            EXPECT_FALSE(p.start());
            EXPECT_EQ(p.exitCode(), 0);
            EXPECT_EQ(ui.calls.count("end"), 1);
            EXPECT_FALSE(ui.calls.contains("showMainWindow"));
        }
        // Neither file may be written when start-up is cut short, whatever it had read.
        EXPECT_EQ(test::readFile(cfg), profile);
        EXPECT_EQ(test::readFile(enc), nowPlaying);
        services().prompter = &fakes.prompter;
    }

    // A full start and quit then rewrite the now-playing file: both entries are kept, and the line
    // after them goes from "/3" to "/1".
    ui = RecordingUi{};
    {
        Program p(ui, {}, appDir);
        ASSERT_TRUE(p.start());
        p.quit(false);
    }
    // The list read back, and the view as the window showed it: a selection.
    const QByteArray after = test::readFile(enc);
    EXPECT_TRUE(after.startsWith("2,2\r\n\"/m/a.mp3\"\r\n\"/m/b.mp3\"\r\n\"-------\"\r\n2\r\n\"/m/a.mp3\"\r\n\"/m/b.mp3\"\r\n"
                                 "\"/1\"\r\n"))
        << after.constData();
}

// The program file's lines from its first "SET UTILI.PRESENTA=" with a value run before the profile is
// chosen: the start-up dialog lists the profiles sorted. The whole file runs later.
TEST_F(ProgramFixture, ProgramFileEarlyPassGivesTheStartUpDialogItsSortedList)
{
    {
        Program first(ui, {}, appDir);
        ASSERT_TRUE(first.start());
        // Created in the order zoé, Bruno. The dialog must list them sorted but not in byte order,
        // since byte order would put Bruno before administrateur.
        ASSERT_EQ(profileSession().create(QStringLiteral("zoé"), QString(), 1), ProfileSession::Refusal::None);
        ASSERT_EQ(profileSession().create(QStringLiteral("Bruno"), QString(), 2), ProfileSession::Refusal::None);
        first.quit(false);
    }
    // The early pass starts at the tab-indented line, the first SET Utili.Presenta that has a
    // value, matched regardless of case. So when the dialog opens variable 1 is still empty and
    // variable 2 is already "après"; the full run later sets variable 1 to "avant".
    test::writeFile(Console::programFilePath(), "SET VARARGUMENT1=avant\r\n"
                                                "' SET UTILI.PRESENTA=1 (en commentaire)\r\n"
                                                "SET UTILI.PRESENTA=\r\n"
                                                "\tSET Utili.Presenta=1\r\n"
                                                "SET VARARGUMENT2=après\r\n");
    std::optional<ProfileDialogRequest> asked;
    QStringList argumentsThen;
    setProfileDialogAsker([&](const ProfileDialogRequest &r, const ProfileCheckFn &) -> std::optional<ProfileDialogAnswer> {
        asked = r;
        // Reads the console variables at the moment the dialog is asked, before the whole program
        // file runs.
        argumentsThen = {runConsole()->variable(1), runConsole()->variable(2)};
        return ProfileDialogAnswer{QStringLiteral("administrateur")};
    });
    {
        Program p(ui, {}, appDir);
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(asked.has_value());
        EXPECT_TRUE(asked->listPresentation);
        EXPECT_EQ(asked->names, (QStringList{"administrateur", "Bruno", "zoé"}));
        EXPECT_EQ(argumentsThen, (QStringList{"", "après"}));
        EXPECT_EQ(p.session()->console().variable(1), "avant");
        EXPECT_EQ(p.session()->console().execute("? Utili.Presenta"), "Utili.Presenta = 1");
        p.quit(true);
    }
    setProfileDialogAsker({});
    // Removes the two extra profiles so they do not stay in the profile list.
    for (const char *name : {"zoé", "Bruno"})
        profileSession().remove(QString::fromUtf8(name));
}

TEST_F(ProgramFixture, UnderTerminationTheShutDownBoxesGoToTheErrorLog)
{
    // Start, then make the profile unwritable: its directory lies under a file.
    struct Case {
        const char *name;
        bool quitFirst; // "&Quitter" shows the save error, then the request comes
    } cases[] = {{"termination", false}, {"termination while the save error is shown", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi{};
        InterruptingPrompter prompter;
        services().prompter = &prompter;
        {
            Program p(ui, {}, appDir);
            ASSERT_TRUE(p.start());
            // A regular file made first, with the configuration directory placed under it, so no
            // save there can succeed.
            const QString blocker = test::writeFile(test::freshDir(QStringLiteral("blocked")) + "/file", "x");
            appDirs().userCfgDir = blocker + "/auralith/";
            // Removing the log lets the count below see only this run's records.
            QFile::remove(appDirs().errorLogFile());
            if (c.quitFirst) {
                // In this case the request comes from inside the first save-error box; in the
                // other, terminate comes with no box open and no box may appear at all.
                prompter.onBox = [&](const QString &) { p.terminate(); };
                p.quit(false);
                ASSERT_EQ(prompter.boxes.size(), 1u); // the first save error, open when the request came
                EXPECT_EQ(prompter.dismissed, 1);
            } else {
                p.terminate();
                EXPECT_TRUE(prompter.boxes.empty());
            }
            EXPECT_EQ(ui.calls.count("end"), 1);
            // Exit code 1 here, against 0 in every clean end above.
            EXPECT_EQ(ui.exitCode, 1); // the profile could not be saved
            // Each error once in the log, the save's among them.
            const QList<QByteArray> lines = test::readFile(appDirs().errorLogFile()).split('\n');
            // The save error is logged once, even when it was also shown as a box.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.contains("SaveFichierInit"); }), 1);
        }
        services().prompter = &fakes.prompter;
    }
}

TEST(QuietPrompter, BoxesGoToTheErrorLogWithTheAnswerOfAClosedBox)
{
    test::FakeServices fakes;
    config().resetDefaults();
    appDirs().logDir = test::freshDir(QStringLiteral("log")) + u'/';
    // Wraps the fake prompter and must never pass a box on to it.
    QuietPrompter quiet(&fakes.prompter);
    // The answer of a closed box: Ok for OkOnly, Ignore for AbortRetryIgnore, No for YesNo, and
    // Cancel wherever Cancel is offered, even when DefaultButton2 is set.
    struct Case { int style; Answer answer; } cases[] = {
        {Box::OkOnly, Answer::Ok},          {Box::OkCancel, Answer::Cancel}, {Box::AbortRetryIgnore, Answer::Ignore},
        {Box::YesNoCancel, Answer::Cancel}, {Box::YesNo, Answer::No},        {Box::RetryCancel | Box::DefaultButton2, Answer::Cancel},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quiet.message(QStringLiteral("Procédure : Essai\nTexte \"cité\""), c.style, QStringLiteral("Auralith 2012 : ERREUR")), c.answer)
            << c.style;
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    // Input and file-open requests return no answer and an empty path.
    EXPECT_FALSE(quiet.input(QStringLiteral("Nom"), QStringLiteral("Titre"), QStringLiteral("x")).has_value());
    EXPECT_TRUE(quiet.openFile(QStringLiteral("Ouvrir"), QString(), {}).isEmpty());
    const QList<QByteArray> lines = test::readFile(appDirs().errorLogFile()).split('\n');
    // Six records each ending in CRLF split on \n into six lines plus the empty piece after the
    // last one.
    ASSERT_EQ(lines.size(), 7); // six records and the end of the last line
    // The record joins the text's lines with a space, turns double quotes into single ones, and
    // ends with why the box was not shown.
    EXPECT_TRUE(lines[0].endsWith(",0,\"Procédure : Essai Texte 'cité'\",\"Auralith 2012 : ERREUR\","
                                  "\"Message non affiché : fin du programme demandée par le système\"\r"))
        << lines[0].toStdString();
}

TEST(ProgramSteps, ArchitectureNotesNameEveryStep)
{
    // Newlines become spaces so a step name broken across two lines of the notes still matches.
    const QByteArray doc = test::readFile(test::sourceDir() + "/docs/architecture.md");
    ASSERT_FALSE(doc.isEmpty());
    const QString text = QString::fromUtf8(doc).replace(u'\n', u' ');
    // Each step name of the entry, start-up and shut-down lists must appear in double quotes
    // somewhere in the notes.
    for (const auto *list : {&Program::entrySteps(), &Program::startupSteps(), &Program::shutdownSteps()})
        for (const Program::Step &s : *list)
            EXPECT_TRUE(text.contains(u'"' + QString::fromUtf8(s.name) + u'"')) << s.name;
}

// The file-information mode opens the profile opened last as a start does: the profile dialog asks its
// password, and the dialog works with its rights; "Enregistrer v1" of a profile without rights writes
// nothing. A damaged profile list stops it, as it stops a start.
TEST_F(ProgramFixture, InfoModeOpensTheLastProfileWithItsPasswordAndRights)
{
    {
        // Gives administrateur the password Secret7 at level 1, creates invite at level 3 and
        // opens it, so invite is the profile opened last.
        Program setup(ui, {}, appDir);
        setup.decideConfigDirs();
        ASSERT_TRUE(profileSession().load());
        ASSERT_EQ(profileSession().edit(QStringLiteral("administrateur"), QStringLiteral("Secret7"), 1),
                  ProfileSession::Refusal::None);
        ASSERT_EQ(profileSession().create(QStringLiteral("invite"), QString(), 3), ProfileSession::Refusal::None);
        ASSERT_TRUE(profileSession().open(QStringLiteral("invite")));
    }
    const QString utl = profileListFile();
    const QByteArray profileList = test::readFile(utl);
    const QString file = test::writeFile(test::freshDir(QStringLiteral("info")) + QStringLiteral("/a.mp3"),
                                         QByteArray(4096, '\xFF'));
    // Read before the rows and compared after each one, to show the media file is never written.
    const QByteArray media = test::readFile(file);
    const struct {
        const char *name;
        const char *password;
        bool opens;
        bool full; // the level-1 mark of the rights: changing the configuration
    } rows[] = {
        {"invite", "", true, false},
        {"administrateur", "faux", false, false}, // the dialog stays until cancelled
        {"administrateur", "Secret7", true, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        std::optional<ProfileDialogRequest> asked;
        // Accepts the row's name and password only when the check function does; otherwise it
        // cancels, so a wrong password never reaches the information dialog.
        setProfileDialogAsker([&](const ProfileDialogRequest &q, const ProfileCheckFn &check) -> std::optional<ProfileDialogAnswer> {
            asked = q;
            if (check(QString::fromUtf8(r.name), QString::fromUtf8(r.password)) != ProfileCheck::Accepted)
                return std::nullopt;
            return ProfileDialogAnswer{QString::fromUtf8(r.name)};
        });
        bool shown = false, full = false, v1 = true, saved = false;
        QString profile;
        // Records the rights flags and the open profile as they stand when the dialog shows. For
        // rows without full rights it also changes the title and tries saveV1.
        setFileInfoAsker([&](FileInfo &info) {
            shown = true;
            full = config().flag(u"GlobSecuAutorModifConfig");
            v1 = config().flag(u"GlobSecuEnrTagMP3V1");
            profile = openProfileName();
            if (!r.full) {
                info.setField(InfoPage::TagV1, InfoField::Title, QStringLiteral("Remplacé"));
                saved = info.saveV1();
            }
        });
        Program p(ui, {QStringLiteral("/FrmInfoFiles"), file}, appDir);
        EXPECT_FALSE(p.start());
        setFileInfoAsker({});
        setProfileDialogAsker({});
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->initialName, QStringLiteral("invite")) << "the profile opened last is offered";
        EXPECT_EQ(shown, r.opens);
        if (r.opens) {
            EXPECT_EQ(profile, QString::fromUtf8(r.name));
            EXPECT_EQ(full, r.full);
            if (!r.full) {
                EXPECT_FALSE(v1) << "no right to save ID3v1 tags";
            }
        }
        // saveV1 must fail for invite and is never tried for the full profile, so saved stays
        // false on every row.
        EXPECT_FALSE(saved);
        EXPECT_EQ(test::readFile(file), media);
        EXPECT_EQ(test::readFile(utl), profileList) << "the information mode writes no profile list";
        EXPECT_TRUE(ui.calls.isEmpty());
    }

    // A list that is not a profile list: the mode says so and shows nothing.
    test::writeFile(utl, "\"Titre\",\"/musique/a.mp3\"\r\n");
    // The list now holds a line in another format. Start must refuse it, show a box naming the
    // list with .bad appended, and never show the dialog.
    bool shown = false;
    setFileInfoAsker([&](FileInfo &) { shown = true; });
    {
        Program p(ui, {QStringLiteral("/FrmInfoFiles"), file}, appDir);
        EXPECT_FALSE(p.start());
    }
    setFileInfoAsker({});
    EXPECT_FALSE(shown);
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.last().text.contains(utl + QStringLiteral(".bad")));
    // Resets the profile session so the profiles loaded here do not carry into later tests.
    profileSession().reset();
}

// A damaged profile list stops a start of the window before any profile opens.
TEST_F(ProgramFixture, ADamagedProfileListStopsTheStart)
{
    // Built from XDG_CONFIG_HOME, the same directory the fixture clears.
    const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    QDir().mkpath(dir);
    const QByteArray exported = "\"Titre\",\"Artiste\",\"/musique/a.mp3\"\r\n";
    test::writeFile(dir + QStringLiteral("Auralith.utl"), exported);
    bool asked = false;
    setProfileDialogAsker([&](const ProfileDialogRequest &, const ProfileCheckFn &) -> std::optional<ProfileDialogAnswer> {
        asked = true;
        return ProfileDialogAnswer{QStringLiteral("administrateur")};
    });
    {
        Program p(ui, {}, appDir);
        EXPECT_FALSE(p.start());
    }
    setProfileDialogAsker({});
    // The profile dialog is never asked: the damaged list stops the start before a profile is
    // chosen.
    EXPECT_FALSE(asked);
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("showMainWindow")));
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.last().text.contains(dir + QStringLiteral("Auralith.utl")));
    // The list is moved aside: its own name is gone and the .bad file holds its exact bytes.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Auralith.utl")));
    EXPECT_EQ(test::readFile(dir + QStringLiteral("Auralith.utl.bad")), exported);
    profileSession().reset();
}
