// The desktop program as a process: its session directory, the end on SIGTERM, the second copy.
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {
QString program() { return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith"); }
QString base() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/auralith/"); }

QStringList sessionDirs()
{
    return QDir(base()).entryList({QStringLiteral("~$$q1q*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool waitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (cond())
            return true;
        QThread::msleep(50);
    }
    return cond();
}

void start(QProcess &p, const QStringList &args = {})
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program(), args);
    ASSERT_TRUE(p.waitForStarted(10000));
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
