// The desktop program as the desktop sees it: started under its own session bus (dbus-run-session) with
// the sound going nowhere (AURALITH_AUDIO_SINK=fakesink) and three short MP3 files made by sox and lame as
// its now-playing list, it answers the MPRIS calls of gdbus and dbus-send (PlayPause, Seek, Next, Metadata)
// and tells its changes to dbus-monitor; on an X server (Xvfb) its player answers Ctrl+Alt+P and
// Ctrl+Alt+S typed by xdotool wherever the focus is, once per pause after a command.
#include "app/program.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

namespace {

QString program() { return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith"); }
QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.auralith");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

bool waitFor(const std::function<bool()> &cond, int ms) { return au::test::waitUntil(cond, ms); }

// Runs a tool to its end; its standard output, or nothing when it failed.
std::optional<QString> runTool(const QString &exe, const QStringList &args,
                               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
QString run(const QString &exe, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return runTool(exe, args, env).value_or(QString());
}

// A short tone as an MP3 through sox (the wave) and lame (the encoding); its duration in seconds as
// ffprobe reads it.
double makeMp3(const QString &path, int seconds)
{
    const QString wav = path + QStringLiteral(".wav");
    if (!runTool(tool("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-c"),
                               QStringLiteral("1"), wav, QStringLiteral("synth"), QString::number(seconds),
                               QStringLiteral("sine"), QStringLiteral("440")})
        || !runTool(tool("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"), wav, path}))
        return -1;
    QFile::remove(wav);
    const QString d = run(tool("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1:nk=1"), path});
    bool ok = false;
    const double value = d.toDouble(&ok);
    return ok ? value : -1;
}

// A private session bus for the test: dbus-run-session keeps it while its child (a shell waiting for
// its end) lives.
struct SessionBus {
    QProcess runner;
    QString address;
    qint64 childPid = 0;

    bool start()
    {
        runner.start(tool("dbus-run-session"),
                     {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; echo $$; exec sleep 600")});
        if (!runner.waitForStarted(10000))
            return false;
        QByteArray out;
        while (out.count('\n') < 2 && runner.waitForReadyRead(10000))
            out += runner.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        if (lines.size() < 2)
            return false;
        address = QString::fromUtf8(lines[0]).trimmed();
        childPid = lines[1].trimmed().toLongLong();
        return !address.isEmpty() && childPid > 0;
    }
    ~SessionBus()
    {
        // The bus ends with the waiting shell.
        if (childPid > 0)
            ::kill(pid_t(childPid), SIGTERM);
        runner.waitForFinished(10000);
    }
};

class MprisRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *t : {"dbus-run-session", "gdbus", "dbus-send", "dbus-monitor", "sox", "lame", "ffprobe"})
            if (tool(t).isEmpty())
                GTEST_SKIP() << t << " missing";
        if (!QFileInfo(program()).isExecutable())
            GTEST_SKIP() << "auralith not built";
        ASSERT_TRUE(bus.start());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        env.insert(QStringLiteral("AURALITH_AUDIO_SINK"), QStringLiteral("fakesink"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("auralith.steps.debug=true"));

        // A profile of its own, written once by the program itself, so start-up asks nothing.
        {
            au::HeadlessStartupUi ui;
            au::test::FakeServices fakes;
            au::Program p(ui, {}, au::test::freshDir(QStringLiteral("app")));
            ASSERT_TRUE(p.start());
            au::config().set(u"Start_User_TipOfDay", 0); // no tip of the day waiting at start-up
            p.quit(false);
        }
        const QString music = au::test::freshDir(QStringLiteral("Musique")) + u'/';
        const char *names[] = {"Artiste A - Album X - Titre Un.mp3", "Artiste B - Album Y - Titre Deux.mp3",
                               "Artiste C - Album Z - Titre Trois.mp3"};
        for (const char *name : names) {
            files << music + QString::fromUtf8(name);
            durations << makeMp3(files.last(), 30);
            ASSERT_GT(durations.last(), 29.0) << name;
        }
        // The now-playing list the program finds at start-up: its first entry waits in the player.
        QByteArray enc = "3,1\r\n";
        for (const QString &f : files)
            enc += '"' + f.toUtf8() + "\"\r\n";
        enc += "\"-------\"\r\n0\r\n\"/1\"\r\n\"\",\"\"\r\n";
        au::test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/Auralith.enc"), enc);
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            ::kill(pid_t(app.processId()), SIGTERM);
            if (!app.waitForFinished(30000))
                app.kill();
        }
    }

    // Starts the program and waits until its start-up is over and its name is on the bus.
    void startProgram()
    {
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::SeparateChannels);
        app.setReadChannel(QProcess::StandardError);
        app.start(program(), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_TRUE(waitFor(
            [&] {
                app.waitForReadyRead(200);
                err += app.readAllStandardError();
                return err.contains("auralith.steps: Fin du chargement") && hasOwner();
            },
            90000))
            << err.toStdString();
    }
    bool hasOwner()
    {
        return gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                      QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                      QStringLiteral("org.freedesktop.DBus.NameHasOwner"), kService})
               == QStringLiteral("(true,)");
    }
    QString gdbus(const QStringList &args)
    {
        return run(tool("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session")} + args, env);
    }
    QString call(const QString &method, const QStringList &args = {})
    {
        return gdbus(QStringList{QStringLiteral("--dest"), kService, QStringLiteral("--object-path"), kPath,
                                 QStringLiteral("--method"), method}
                     + args);
    }
    QString property(const QString &name)
    {
        return call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    {QStringLiteral("org.mpris.MediaPlayer2.Player"), name});
    }
    QString status() { return property(QStringLiteral("PlaybackStatus")); }
    bool statusBecomes(const char *value)
    {
        const QString want = QStringLiteral("(<'%1'>,)").arg(QLatin1String(value));
        return waitFor([&] { return status() == want; }, 15000);
    }
    // The length the player tells for the file, in seconds.
    static double lengthOf(const QString &metadata)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("'mpris:length': <int64 (\\d+)>")).match(metadata);
        return m.hasMatch() ? m.captured(1).toDouble() / 1e6 : -1;
    }

    SessionBus bus;
    QProcessEnvironment env;
    QStringList files;
    QList<double> durations;
    QProcess app;
    QByteArray err;
};

} // namespace

TEST_F(MprisRun, PlayPauseNextAndMetadataThroughTheSessionBus)
{
    startProgram();
    EXPECT_EQ(property(QStringLiteral("CanControl")), QStringLiteral("(<true>,)"));
    EXPECT_EQ(call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                   {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")}),
              QStringLiteral("(<'Auralith'>,)"));
    EXPECT_EQ(call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                   {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("CanRaise")}),
              QStringLiteral("(<true>,)"));
    EXPECT_EQ(call(QStringLiteral("org.mpris.MediaPlayer2.Raise")), QStringLiteral("()"));

    // The first entry waits in the player, not playing.
    QString meta = property(QStringLiteral("Metadata"));
    EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:title': <'Titre Un'>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:artist': <['Artiste A']>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:album': <'Album X'>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QUrl::fromLocalFile(files[0]).toString(QUrl::FullyEncoded))) << meta.toStdString();
    EXPECT_EQ(status(), QStringLiteral("(<'Stopped'>,)"));

    // What the desktop hears: the properties that changed and the seeks.
    QProcess monitor;
    monitor.setProcessEnvironment(env);
    monitor.start(tool("dbus-monitor"), {QStringLiteral("--session"),
                                         QStringLiteral("type='signal',path='/org/mpris/MediaPlayer2'")});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    QByteArray heard;
    const auto hears = [&](const char *text) {
        return waitFor(
            [&] {
                monitor.waitForReadyRead(100);
                heard += monitor.readAllStandardOutput();
                return heard.contains(text);
            },
            10000);
    };
    QThread::msleep(300); // the monitor's match rule in place

    EXPECT_EQ(call(QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")), QStringLiteral("()"));
    EXPECT_TRUE(statusBecomes("Playing")) << status().toStdString();
    meta = property(QStringLiteral("Metadata"));
    EXPECT_NEAR(lengthOf(meta), durations[0], 0.2) << meta.toStdString();
    EXPECT_TRUE(waitFor([&] { return property(QStringLiteral("Position")) != QStringLiteral("(<int64 0>,)"); }, 10000));

    EXPECT_TRUE(hears("string \"PlaybackStatus\"")) << heard.toStdString();
    EXPECT_TRUE(hears("string \"Playing\"")) << heard.toStdString();

    // Five seconds forward: the position jumps and the jump is told.
    const auto positionUs = [&] {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("int64 (\\d+)")).match(property(QStringLiteral("Position")));
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    const qint64 before = positionUs();
    call(QStringLiteral("org.mpris.MediaPlayer2.Player.Seek"), {QStringLiteral("5000000")});
    EXPECT_TRUE(hears("member=Seeked")) << heard.toStdString();
    const qint64 after = positionUs();
    EXPECT_GE(after - before, 4'500'000);
    EXPECT_LT(after - before, 7'000'000);

    call(QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause"));
    EXPECT_TRUE(statusBecomes("Paused")) << status().toStdString();
    EXPECT_TRUE(hears("string \"Paused\"")) << heard.toStdString();

    // Next through dbus-send: the second entry plays.
    const std::optional<QString> sent = runTool(tool("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + kService,
                              kPath, QStringLiteral("org.mpris.MediaPlayer2.Player.Next")},
                             env);
    EXPECT_TRUE(sent.has_value());
    EXPECT_TRUE(waitFor([&] { return property(QStringLiteral("Metadata")).contains(QStringLiteral("'Titre Deux'")); }, 15000));
    meta = property(QStringLiteral("Metadata"));
    EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:artist': <['Artiste B']>"))) << meta.toStdString();
    EXPECT_TRUE(statusBecomes("Playing"));

    // The same through dbus-send's reading of the property.
    const QString reply = run(tool("dbus-send"),
                              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + kService,
                               kPath, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                               QStringLiteral("string:org.mpris.MediaPlayer2.Player"), QStringLiteral("string:Metadata")},
                              env);
    EXPECT_TRUE(reply.contains(QStringLiteral("string \"Titre Deux\""))) << reply.toStdString();
    EXPECT_TRUE(hears("string \"Titre Deux\"")) << "the new file's metadata are sent";
    monitor.kill();
    monitor.waitForFinished(5000);

    call(QStringLiteral("org.mpris.MediaPlayer2.Player.Stop"));
    EXPECT_TRUE(statusBecomes("Stopped"));

    // Quit through the bus ends the program by its shut-down sequence.
    call(QStringLiteral("org.mpris.MediaPlayer2.Quit"));
    EXPECT_TRUE(app.waitForFinished(60000));
    err += app.readAllStandardError();
    EXPECT_TRUE(err.contains("auralith.steps: Fin du programme")) << err.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(hasOwner());
}

TEST_F(MprisRun, OnAnXServerTheKeysReachThePlayerWhereverTheFocusIs)
{
    const QString xvfb = tool("Xvfb"), xdotool = tool("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool missing";
    // The X server picks a free display and writes its number on the descriptor it is given.
    QProcess x;
    x.setProcessChannelMode(QProcess::SeparateChannels);
    x.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -displayfd 1 -screen 0 800x600x24 -nolisten tcp"), xvfb});
    ASSERT_TRUE(x.waitForStarted(10000));
    QByteArray number;
    while (!number.contains('\n') && x.waitForReadyRead(15000))
        number += x.readAllStandardOutput();
    ASSERT_FALSE(number.trimmed().isEmpty());
    const QString display = u':' + QString::fromLatin1(number.trimmed());
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    startProgram();
    const auto type = [&](const char *keys) {
        return runTool(xdotool, {QStringLiteral("key"), QString::fromLatin1(keys)}, env).has_value();
    };
    EXPECT_EQ(status(), QStringLiteral("(<'Stopped'>,)"));
    ASSERT_TRUE(type("ctrl+alt+p"));
    EXPECT_TRUE(statusBecomes("Playing")) << status().toStdString();

    QThread::msleep(2500);
    ASSERT_TRUE(type("ctrl+alt+p"));
    EXPECT_TRUE(statusBecomes("Paused")) << status().toStdString();
    // At once again: inside the pause after the command, nothing happens.
    ASSERT_TRUE(type("ctrl+alt+p"));
    QThread::msleep(500);
    EXPECT_EQ(status(), QStringLiteral("(<'Paused'>,)"));

    // Shift plays no part.
    QThread::msleep(2500);
    ASSERT_TRUE(type("ctrl+shift+alt+p"));
    EXPECT_TRUE(statusBecomes("Playing")) << status().toStdString();
    QThread::msleep(2500);
    ASSERT_TRUE(type("ctrl+alt+s"));
    EXPECT_TRUE(statusBecomes("Stopped")) << status().toStdString();

    TearDown();
    x.terminate();
    x.waitForFinished(10000);
}
