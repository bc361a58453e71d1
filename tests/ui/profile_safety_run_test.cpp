// The desktop program as a process, with its profile files in danger: a damaged profile file is kept
// aside and never reaches the backup; a disk that refuses every write at exit leaves every old file as it
// was and the failures in the error log.
#include "support/faultrun.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

using au::test::readFile;
using au::test::writeFile;

namespace {

QString program() { return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith"); }
QString profileDir() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/"); }
QString errorLog() { return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/auralith/Auralith.log"); }
QString cfg() { return profileDir() + QStringLiteral("Auralith.cfg"); }

// The program with its steps and boxes written on standard error ("auralith.steps: <step>",
// "auralith.boxes: <title> | <text>"), ended by SIGTERM as a desktop session ends it.
struct ProgramRun {
    QProcess p;
    QByteArray err;

    void start(const QString &fault = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("auralith.steps.debug=true;auralith.boxes.debug=true"));
        if (!fault.isEmpty()) {
            au::test::addFault(env, QStringLiteral(AURALITH_FAULT_SHIM), fault, QFileInfo(profileDir()).canonicalFilePath());
        }
        p.setProcessEnvironment(env);
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    QStringList lines(const char *prefix)
    {
        err += p.readAllStandardError();
        QStringList out;
        for (const QByteArray &l : err.split('\n'))
            if (l.startsWith(prefix))
                out << QString::fromUtf8(l.mid(qstrlen(prefix)));
        return out;
    }
    QStringList boxes()
    {
        QStringList out = lines("auralith.boxes: ");
        for (QString &b : out)
            b.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return out;
    }
    QStringList steps() { return lines("auralith.steps: "); }
    bool waitFor(const std::function<bool()> &cond)
    {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > 60000 || p.state() == QProcess::NotRunning)
                return cond();
            p.waitForReadyRead(100);
        }
        return true;
    }
    bool endBySigterm()
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        const bool ended = p.waitForFinished(30000);
        err += p.readAllStandardError();
        return ended && p.exitStatus() == QProcess::NormalExit;
    }
};

// Starts the program on a damaged profile file, waits for the reconfiguration box and ends the program
// there; returns the text of the box.
QString openDamaged(const QByteArray &damaged)
{
    writeFile(cfg(), damaged);
    ProgramRun run;
    run.start();
    EXPECT_TRUE(run.waitFor([&] { return !run.boxes().isEmpty(); })) << run.err.constData();
    const QString box = run.boxes().value(0);
    EXPECT_TRUE(run.endBySigterm()) << run.err.constData();
    return box;
}

} // namespace

TEST(ProfileSafetyRun, DamagedProfileFileIsKeptAsideAndTheBackupStays)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(profileDir()).removeRecursively();
    const QByteArray goodBackup = readFile(au::test::dataDir() + QStringLiteral("/config/v2.7.7.cfg"));
    ASSERT_FALSE(goodBackup.isEmpty());
    writeFile(cfg() + QStringLiteral(".bak"), goodBackup);

    // Garbage: the box names the file kept aside and the backup left alone; the exit saves a new file.
    const QByteArray garbage("\x01\x02PK\x03\x04 not a profile file at all,\xFF\xFE\r\n", 34);
    QString box = openDamaged(garbage);
    EXPECT_TRUE(box.contains(QStringLiteral("Reconfiguration automatique"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Le fichier défectueux est conservé sous le nom :\n") + cfg() + QStringLiteral(".bad")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("La copie de sauvegarde 'Auralith.cfg.bak' reste inchangée.")));
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bak")), goodBackup);
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bad")), garbage);
    const QByteArray saved = readFile(cfg());
    EXPECT_TRUE(saved.startsWith("\"V2.7.11\",")) << saved.left(40).constData();

    // A later damaged file (cut short) takes a name of its own; the first one and the backup stay.
    const QByteArray truncated("\"V2.7.11\",1,1,1\r\n#TRUE#\r\n\"/m", 28);
    box = openDamaged(truncated);
    EXPECT_TRUE(box.contains(cfg() + QStringLiteral(".bad1"))) << box.toStdString();
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bad")), garbage);
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bad1")), truncated);
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bak")), goodBackup);

    // A sound file opens without a box, and its exit makes the backup again.
    const QByteArray sound = readFile(cfg());
    ProgramRun run;
    run.start();
    ASSERT_TRUE(run.waitFor([&] { return run.steps().contains(QStringLiteral("Fin du chargement")); })) << run.err.constData();
    EXPECT_EQ(run.boxes(), QStringList{});
    ASSERT_TRUE(run.endBySigterm());
    EXPECT_EQ(readFile(cfg() + QStringLiteral(".bak")), sound);
    EXPECT_EQ(QDir(profileDir()).entryList({QStringLiteral("Auralith.cfg.bad*")}, QDir::Files).size(), 2);
}

// Every write in the configuration directory fails with "disk full": the exit leaves the profile file, its
// backup and the tool-bar file byte for byte, and the error log holds each failure with its number.
TEST(ProfileSafetyRun, FullDiskAtExitKeepsEveryFileAndLogsTheFailures)
{
    if (!QFileInfo(program()).isExecutable())
        GTEST_SKIP() << "auralith not built";
    QDir(profileDir()).removeRecursively();
    QFile::remove(errorLog());
    // A configured user's start writes the profile file and the tool-bar file of the program.
    au::test::writeConfiguredProfile();
    {
        ProgramRun first;
        first.start();
        ASSERT_TRUE(first.waitFor([&] { return first.steps().contains(QStringLiteral("Fin du chargement")); }))
            << first.err.constData();
        ASSERT_TRUE(first.endBySigterm());
    }
    const QString toolBar = profileDir() + QStringLiteral("toolbar.ini");
    writeFile(cfg() + QStringLiteral(".bak"), "\"V2.7.11\",0,1,1\r\n(an older backup)\r\n");
    const QStringList names{QStringLiteral("Auralith.cfg"), QStringLiteral("Auralith.cfg.bak"), QStringLiteral("toolbar.ini")};
    std::map<QString, QByteArray> before;
    for (const QString &n : names) {
        before[n] = readFile(profileDir() + n);
        ASSERT_FALSE(before[n].isEmpty()) << n.toStdString();
    }
    QFile::remove(errorLog());
    // A setting changed during the start (an end during start-up writes the profile only then).
    writeFile(profileDir() + QStringLiteral("Auralith.prg"), "SET CONFIGMSGBOXEFENCOUR=FAUX\r\n");

    ProgramRun run;
    run.start(QStringLiteral("write:ENOSPC:1+"));
    // The start-up build of the selector writes its saved branches first: the full disk is said at once,
    // and the request to end closes that box.
    ASSERT_TRUE(run.waitFor([&] { return !run.boxes().isEmpty(); })) << run.err.constData();
    const QStringList boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Disque plein"))) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Auralith.tv1"))) << boxes.first().toStdString();
    ASSERT_TRUE(run.endBySigterm()) << run.err.constData();
    EXPECT_EQ(run.p.exitCode(), 1); // the saves failed: the status says so
    EXPECT_TRUE(run.err.contains("faultshim: write ")) << run.err.constData();
    for (const QString &n : names)
        EXPECT_EQ(readFile(profileDir() + n), before[n]) << n.toStdString();
    EXPECT_EQ(QDir(profileDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".Auralith")), QStringList{});
    const QString log = QString::fromUtf8(readFile(errorLog()));
    EXPECT_TRUE(log.contains(QStringLiteral(",61,\"Disque plein\",\"CopyFichierInit ") + cfg())) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(",61,\"Disque plein\",\"SaveToolBar\",\"Fichier '") + toolBar + u'\''))
        << log.toStdString();
}
