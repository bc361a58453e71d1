// The desktop program as a process: its session directory, the end on SIGTERM, SIGINT and SIGHUP, the
// second copy, an end asked while a box of start-up is open, a session killed outright.
#include "app/program.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {
QString program() { return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith"); }
QString base() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/auralith/"); }

QStringList sessionDirs()
{
    return QDir(base()).entryList({QStringLiteral("~$$q1q*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool waitFor(const std::function<bool()> &cond, int ms) { return au::test::waitUntil(cond, ms); }

void start(QProcess &p, const QStringList &args = {})
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program(), args);
    ASSERT_TRUE(p.waitForStarted(10000));
}

QString profileDir() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/"); }

// The program with the name of each step it runs and the title and text of each box it opens written on
// standard error ("auralith.steps: <step>", "auralith.boxes: <title> | <text>").
struct TracedRun {
    QProcess p;
    QByteArray err;

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("auralith.steps.debug=true;auralith.boxes.debug=true"));
        p.setProcessEnvironment(env);
        // The signals reach the program as from a desktop session, whatever this test was started under.
        p.setChildProcessModifier([] {
            ::signal(SIGHUP, SIG_DFL);
            ::signal(SIGINT, SIG_DFL);
        });
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    QStringList lines(const QString &prefix)
    {
        err += p.readAllStandardError();
        QStringList out;
        for (const QByteArray &l : err.split('\n'))
            if (l.startsWith(prefix.toUtf8()))
                out << QString::fromUtf8(l.mid(prefix.size()));
        return out;
    }
    QStringList steps() { return lines(QStringLiteral("auralith.steps: ")); }
    QStringList boxes() { return lines(QStringLiteral("auralith.boxes: ")); }
    bool waitFor(const std::function<bool()> &cond, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > ms || p.state() == QProcess::NotRunning)
                return cond();
            p.waitForReadyRead(100);
        }
        return true;
    }
    bool waitForStep(const QString &name) { return waitFor([&] { return steps().contains(name); }, 60000); }
    bool end(int sig)
    {
        ::kill(pid_t(p.processId()), sig);
        const bool ended = p.waitForFinished(30000);
        err += p.readAllStandardError();
        return ended;
    }
};

const QStringList kShutDown{QStringLiteral("Arrêt des minuteries"), QStringLiteral("Sauvegarde de la configuration"),
                            QStringLiteral("Suppression des fichiers temporaires"), QStringLiteral("Fin du programme")};

// A profile written by the program itself with the command journal on.
void writeProfileWithJournalOn()
{
    au::HeadlessStartupUi ui;
    au::test::FakeServices fakes;
    au::Program p(ui, {}, au::test::freshDir(QStringLiteral("app")));
    ASSERT_TRUE(p.start());
    au::config().set(u"ConfigWriteJournalCmd", true);
    p.quit(false);
}
} // namespace

TEST(ProgramRun, SessionDirectoryLivesAsLongAsTheProgramAndSigtermEndsIt)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(base()).removeRecursively();
    QProcess first;
    start(first);
    ASSERT_TRUE(waitFor([] { return !sessionDirs().isEmpty(); }, 20000));
    const QString dir = base() + sessionDirs().first();
    EXPECT_EQ(dir, base() + QStringLiteral("~$$q1q1"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A second copy ends at once, silently, and the first goes on.
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(sessionDirs(), QStringList{QStringLiteral("~$$q1q1")});

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir));
    // The shut-down sequence saved the profile file.
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/Auralith.cfg")));
}

TEST(ProgramRun, TerminationDuringTheReconfigurationBoxEndsOnceAndCleanly)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(base()).removeRecursively();
    QDir(profileDir()).removeRecursively();
    au::test::writeFile(profileDir() + QStringLiteral("Auralith.cfg"), ""); // damaged: automatic reconfiguration

    TracedRun run;
    run.start();
    // Nobody answers a box here: start-up waits in it.
    ASSERT_TRUE(run.waitFor([&] { return !run.boxes().isEmpty(); }, 60000)) << run.err.constData();
    ASSERT_TRUE(run.boxes().first().contains(QStringLiteral("Reconfiguration automatique"))) << run.err.constData();
    ASSERT_FALSE(sessionDirs().isEmpty());

    ASSERT_TRUE(run.end(SIGTERM)) << run.err.constData();
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.p.exitCode(), 0);
    const QStringList steps = run.steps();
    for (const QString &s : kShutDown)
        EXPECT_EQ(steps.count(s), 1) << s.toStdString();
    for (const char *never : {"Fenêtre de démarrage", "Affichage de la fenêtre principale", "Fin du chargement"})
        EXPECT_FALSE(steps.contains(QString::fromUtf8(never))) << never;
    EXPECT_EQ(run.boxes().size(), 1);
    EXPECT_TRUE(sessionDirs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(base() + QStringLiteral("auralith.lock")));
}

TEST(ProgramRun, SighupAndSigintRunTheShutDown)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    for (int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QDir(base()).removeRecursively();
        QDir(profileDir()).removeRecursively();
        au::test::writeConfiguredProfile(); // a configured user: no wizard holds the start
        TracedRun run;
        run.start();
        ASSERT_TRUE(run.waitForStep(QStringLiteral("Fin du chargement"))) << run.err.constData();
        ASSERT_TRUE(run.end(sig)) << run.err.constData();
        EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.p.exitCode(), 0);
        for (const QString &s : kShutDown)
            EXPECT_EQ(run.steps().count(s), 1) << s.toStdString();
        EXPECT_TRUE(QFileInfo(profileDir() + QStringLiteral("Auralith.cfg")).size() > 0);
        EXPECT_TRUE(sessionDirs().isEmpty());
    }
}

TEST(ProgramRun, SessionKilledOutrightCountsNoMoreAtTheNextStart)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(base()).removeRecursively();
    QDir(profileDir()).removeRecursively();
    writeProfileWithJournalOn();
    ASSERT_TRUE(sessionDirs().isEmpty());

    TracedRun killed;
    killed.start();
    ASSERT_TRUE(killed.waitForStep(QStringLiteral("Fin du chargement"))) << killed.err.constData();
    ASSERT_TRUE(killed.end(SIGKILL));
    ASSERT_EQ(killed.p.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(sessionDirs(), QStringList{QStringLiteral("~$$q1q1")}); // left behind

    // The next start is session 1 again: with the journal on, a second session would stop on the box
    // "2 sessions sont actives" before the end of start-up.
    TracedRun next;
    next.start();
    EXPECT_TRUE(next.waitForStep(QStringLiteral("Fin du chargement"))) << next.err.constData();
    EXPECT_EQ(next.boxes(), QStringList{});
    EXPECT_EQ(sessionDirs(), QStringList{QStringLiteral("~$$q1q1")});
    ASSERT_TRUE(next.end(SIGTERM));
    EXPECT_EQ(next.p.exitCode(), 0);
    EXPECT_TRUE(sessionDirs().isEmpty());
}

// The user's profile and now-playing list, then a box during start-up (the saved branches of the selector
// cannot be written: a directory holds their name) and the end of the session: the profile, with its
// window geometry, and the now-playing file stay byte for byte.
TEST(ProgramRun, TerminationDuringAStartUpBoxLeavesTheProfileAndTheNowPlayingList)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(base()).removeRecursively();
    QDir(profileDir()).removeRecursively();
    {
        au::test::FakeServices fakes;
        au::ConfigHooks saved = std::exchange(au::configHooks(), au::ConfigHooks{});
        au::config().resetDefaults();
        au::ConfigurationAutomatique();
        const std::pair<const char16_t *, int> geometry[] = {
            {u"Left1", 600}, {u"Top1", 450}, {u"Width1", 11000}, {u"Height1", 7200}, {u"WindowState1", 2}};
        for (const auto &[name, value] : geometry)
            au::config().set(name, value);
        QDir().mkpath(profileDir());
        ASSERT_TRUE(au::writeTextLinesAtomic(profileDir() + QStringLiteral("Auralith.cfg"), au::configFileLines(profileDir())));
        au::configHooks() = std::move(saved);
        au::config().resetDefaults();
    }
    const QByteArray profile = au::test::readFile(profileDir() + QStringLiteral("Auralith.cfg"));
    const QByteArray nowPlaying = "3,2\r\n\"/m/a.mp3\"\r\n\"/m/b.mp3\"\r\n\"/m/c.mp3\"\r\n\"-------\"\r\n1\r\n\"/m/b.mp3\"\r\n"
                                  "\"/3\"\r\n\"\",\"\"\r\n";
    au::test::writeFile(profileDir() + QStringLiteral("Auralith.enc"), nowPlaying);
    QDir().mkpath(profileDir() + QStringLiteral("Auralith.tv1"));

    TracedRun run;
    run.start();
    ASSERT_TRUE(run.waitFor([&] { return !run.boxes().isEmpty(); }, 60000)) << run.err.constData();
    EXPECT_TRUE(run.boxes().first().contains(QStringLiteral("Auralith.tv1"))) << run.err.constData();
    ASSERT_TRUE(run.end(SIGTERM)) << run.err.constData();
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(run.steps().contains(QStringLiteral("Affichage de la fenêtre principale")));
    EXPECT_EQ(au::test::readFile(profileDir() + QStringLiteral("Auralith.cfg")), profile);
    EXPECT_EQ(au::test::readFile(profileDir() + QStringLiteral("Auralith.enc")), nowPlaying);
}
