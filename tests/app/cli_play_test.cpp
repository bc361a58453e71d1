// auralith-cli play, run as a separate process on files made by sox (audio through fakesink sync=true).
#include "support/mediafixtures.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace au::test;

namespace {

// Takes the directory from AURALITH_BIN_DIR when it is set, else from ../src beside the test
// program, and returns an absolute path; SetUp checks that path and skips every test when nothing
// is there.
QString cliPath()
{
    QString dir = qEnvironmentVariable("AURALITH_BIN_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../src");
    return QDir(dir).absoluteFilePath(QStringLiteral("auralith-cli"));
}

// One run of the player: its status, all it wrote to each stream, and the wall time from start to
// finish, which the tests use to check that files play in real time.
struct CliRun {
    int code = -1;
    QString out, err;
    qint64 ms = 0;
};

// Prepends the "play" command and waits up to a minute; both streams are read only after the
// process ends, so r.out holds every time line the run printed.
CliRun runCli(const QStringList &args)
{
    CliRun r;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(cliPath(), QStringList{QStringLiteral("play")} + args);
    p.waitForFinished(60000);
    r.ms = t.elapsed();
    // A run that does not end normally gets -1, so a test that expects 0, 1 or 2 fails on a crash
    // instead of reading a stray exit code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Makes a 440 Hz sine of the given length, mono at 22050 Hz, and returns its path.
QString tone(const QString &dir, const QString &name, const char *seconds)
{
    const QString path = dir + u'/' + name;
    QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", path, "synth", seconds, "sine", "440"});
    return path;
}

class CliPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(cliPath()))
            GTEST_SKIP() << "auralith-cli is not built: " << cliPath().toStdString();
        // Each test gets a new directory, so files from one test never reach another.
        dir = freshDir(QStringLiteral("cliplay"));
    }
    QString dir;
};

} // namespace

TEST_F(CliPlay, PlaysTheFilesOneAfterTheOtherWithTheTimeText)
{
    const QString a = tone(dir, QStringLiteral("un.wav"), "1.2");
    // A space and quotes in the name check that the path reaches the player unchanged; QProcess
    // passes arguments without a shell.
    const QString b = tone(dir, QStringLiteral("deux 'x'.wav"), "1.2");
    // 1.2 s shows as 00:01, so each file reports "00:00 / 00:01" when it starts and "00:01 /
    // 00:01" at its end; two such files played one after the other take over 2.4 s, above the 2000
    // ms bound.
    const CliRun r = runCli({a, b});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("00:00 / 00:01\n"))) << r.out.toStdString();
    EXPECT_GE(r.out.count(QStringLiteral("00:01 / 00:01")), 2) << "each file plays to its end";
    EXPECT_GE(r.out.count(QStringLiteral("00:00 / 00:01")), 2) << "each file starts from its beginning";
    EXPECT_GT(r.ms, 2000) << "played in real time, one after the other";
    EXPECT_LT(r.ms, 15000);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\n00:01 / 00:01\n"))) << "the last line is the time reached: " << r.out.toStdString();
}

TEST_F(CliPlay, DoubleDashEndsTheOptions)
{
    // Without "--" the name "-x.wav" would read as an option; at 0.5 s both times show as 00:00.
    const QString dashed = tone(dir, QStringLiteral("-x.wav"), "0.5");
    const CliRun plain = runCli({QStringLiteral("--"), dashed});
    EXPECT_EQ(plain.code, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.endsWith(QStringLiteral("00:00 / 00:00\n"))) << plain.out.toStdString();

    // An unknown option is a usage error, status 2, and is named on standard error.
    const CliRun unknown = runCli({QStringLiteral("--vite"), dashed});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("option inconnue : --vite"))) << unknown.err.toStdString();
}

TEST_F(CliPlay, AStreamThatStopsDecodingInTheMiddleEndsWithTheMessage)
{
    // sox makes the file, the same bytes at every run (-R: no random dither); bytes of its frames changed
    // over a stretch in the middle make the decoder fail.
    const QString flac = dir + QStringLiteral("/long.flac");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth", "8", "sine", "440"}), 0);
    QByteArray bytes = readFile(flac);
    // XOR with 0x55 changes every byte it touches; the damage starts past 60% of the bytes, so
    // part of the stream decodes first and the last time line is past 00:00.
    for (qsizetype i = qsizetype(bytes.size() * 0.6); i < qsizetype(bytes.size() * 0.85); i += 499)
        bytes[i] = char(bytes[i] ^ 0x55);
    writeFile(flac, bytes);

    const CliRun r = runCli({flac});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Le flux est endommagé et ne peut pas être décodé"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fichier : ") + flac));
    EXPECT_FALSE(r.err.contains(QStringLiteral("decode stream"))) << "GStreamer's English goes to the log only";
    EXPECT_LT(r.ms, 15000);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" / 00:08"))) << r.out.toStdString();
    EXPECT_NE(lines.last(), QStringLiteral("00:00 / 00:08")) << "the place it reached, not 0";
}

TEST_F(CliPlay, AFileItCannotPlayGivesTheMessageAndAFailureStatus)
{
    const QString good = tone(dir, QStringLiteral("ok.wav"), "0.5");
    // Text under an .mp3 name, long enough not to be an empty file.
    const QString text = writeFile(dir + QStringLiteral("/notes.mp3"), QByteArray("pas du son\n").repeated(100));
    const QString missing = dir + QStringLiteral("/absent.ogg");
    // The missing and unreadable files come first, so the good one shows that the run goes on
    // after each failure.
    const CliRun r = runCli({missing, text, good});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fichier '") + missing + QStringLiteral("' inexistant!"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Lecture impossible"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fichier : ") + text));
    EXPECT_TRUE(r.out.contains(QStringLiteral(" / 00:00"))) << "the good file is still played";
}

TEST_F(CliPlay, ADamagedHeaderEndsAtOnceWithTheMessage)
{
    // The sound stream's header says 1 byte a second: the file would announce 49 hours.
    const QString avi = makeAviWithImpossibleDuration(dir).damaged;
    // ffmpeg makes the damaged file; when it could not, the test skips instead of failing.
    if (avi.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the AVI file";

    const CliRun r = runCli({avi});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Lecture impossible"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Durée annoncée invraisemblable (49:00:00)"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("49:00:00"))) << "never played with that time";
    EXPECT_LT(r.ms, 15000);
}

TEST_F(CliPlay, WithoutFilesPrintsTheUsage)
{
    // No file at all is a usage error: status 2 and the usage line.
    const CliRun r = runCli({});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("auralith-cli play")));
}
