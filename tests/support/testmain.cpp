// Test main: builds a private HOME/XDG/TMPDIR sandbox, then runs the tests inside a QApplication on the
// offscreen platform so widget tests and core tests share one harness.
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {
// Owns the sandbox; deleting it at the end of main removes the whole tree.
QTemporaryDir *g_root = nullptr;
// Bumped by every freshDir, so names never repeat within a process: freshDir("d") gives d1, then
// d2.
int g_counter = 0;

void setupSandbox()
{
    // Keep GStreamer's plugin registry out of the sandbox so it is not rebuilt by every test process.
    const QByteArray realHome = qgetenv("HOME");
    // The real HOME is read before the loop below replaces it; a registry path the caller already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY") && !realHome.isEmpty())
        qputenv("GST_REGISTRY", realHome + "/.cache/gstreamer-1.0/auralith-tests-registry.bin");

    // Made under the real temporary directory, since TMPDIR is redirected into the sandbox only
    // afterwards.
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/auralith-test-XXXXXX"));
    const QString r = g_root->path();
    const char *dirs[][2] = {{"HOME", "/home"}, {"XDG_CONFIG_HOME", "/home/.config"},
                             {"XDG_STATE_HOME", "/home/.local/state"}, {"XDG_DATA_HOME", "/home/.local/share"},
                             {"XDG_CACHE_HOME", "/home/.cache"}, {"XDG_RUNTIME_DIR", "/run"}, {"TMPDIR", "/tmp"}};
    for (auto &d : dirs) {
        const QString p = r + QString::fromLatin1(d[1]);
        QDir().mkpath(p);
        qputenv(d[0], QFile::encodeName(p));
    }
    ::chmod(QFile::encodeName(r + QStringLiteral("/run")).constData(), 0700);
    // Values the caller already exported win; only unset ones get the test defaults.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("AURALITH_AUDIO_SINK"))
        qputenv("AURALITH_AUDIO_SINK", "fakesink");
    // Unset so no test reaches the user's session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (qEnvironmentVariableIsEmpty("AURALITH_TEST_DATA"))
        qputenv("AURALITH_TEST_DATA", AURALITH_TEST_DATA_DEFAULT);
    if (qEnvironmentVariableIsEmpty("AURALITH_SOURCE_DIR"))
        qputenv("AURALITH_SOURCE_DIR", AURALITH_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("AURALITH_BIN_DIR"))
        qputenv("AURALITH_BIN_DIR", AURALITH_BIN_DIR_DEFAULT);
}
} // namespace

namespace au::test {

QString sandboxRoot() { return g_root->path(); }

QString freshDir(const QString &hint)
{
    // Paths look like <root>/t/<hint><n>; mkpath also creates the t directory on first use.
    const QString p = g_root->path() + QStringLiteral("/t/") + hint + QString::number(++g_counter);
    QDir().mkpath(p);
    return p;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An open failure gives an empty path; a short write still returns the path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataDir() { return qEnvironmentVariable("AURALITH_TEST_DATA"); }
QString sourceDir() { return qEnvironmentVariable("AURALITH_SOURCE_DIR"); }

bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (cond())
            return true;
        QThread::msleep(50);
    }
    // Asked once more after the deadline, so a condition that turned true during the last sleep
    // still counts; with ms of zero or less this is the only check.
    return cond();
}

} // namespace au::test

int main(int argc, char **argv)
{
    // Must come before QApplication, which reads QT_QPA_PLATFORM when it is built.
    setupSandbox();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("auralith-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Deleted only after every test has run, since helpers return paths inside it.
    delete g_root;
    return rc;
}
