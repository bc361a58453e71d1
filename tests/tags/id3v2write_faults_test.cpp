// Tag saves under real faults and killed on the way. A child process saves one file's tags (an ID3v2
// title, the ID3v2 tag removed, the ID3v1 block) with the fault library preloaded, which fails one chosen
// write, creation, sync, close or rename under the file's directory, at each such call in turn. After
// every run the file is byte for byte the old one or the complete new one, the old one whenever the
// fault came before the rename, the failure is returned and said, and nothing else is left in the
// directory. Then a save of a larger file is killed with SIGKILL at 200 random points: each time the
// file is the old one or the new one, whole, and anything left beside it is a clearly named temporary file.
#include "support/faultrun.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>
#include <signal.h>
#include <unistd.h>

using au::test::readFile;
using au::test::writeFile;

namespace {

const QString kShim = QStringLiteral(AURALITH_FAULT_SHIM);
const QString kChild = QStringLiteral(AURALITH_TAG_SAVE_CHILD);

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    int code = -1;
    qint64 ns = 0;
    QStringList boxes;
    QString hitPath;
};

QProcessEnvironment childEnv(const QString &dir, const QString &fault)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!fault.isEmpty()) {
        au::test::addFault(env, kShim, fault, dir);
    }
    return env;
}

ChildRun parse(QProcess &p, ChildRun r)
{
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"BOX\t"))
            r.boxes << line.mid(4);
        else if (line.startsWith(u"code="))
            r.code = line.mid(5).toInt();
        else if (line.startsWith(u"ns="))
            r.ns = line.mid(3).toLongLong();
    }
    const au::test::FaultReport report = au::test::readFaultReport(QString::fromUtf8(p.readAllStandardError()));
    r.hitPath = report.hitPath;
    for (const QString &line : report.otherLines)
        ADD_FAILURE() << "child: " << line.toStdString();
    return r;
}

ChildRun runChild(const QString &dir, const QStringList &args, const QString &fault = QString())
{
    QProcess p;
    p.setProcessEnvironment(childEnv(dir, fault));
    p.start(kChild, args);
    ChildRun r;
    r.finished = p.waitForStarted(20000) && p.waitForFinished(60000);
    r.exitCode = p.exitCode();
    return parse(p, r);
}

// One MPEG-1 Layer III frame of 417 bytes.
QByteArray mpegFrame()
{
    return QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x55');
}

QByteArray id3v1Block()
{
    return QByteArray("TAG") + QByteArray("Ancien titre v1").leftJustified(30, ' ') + QByteArray(94, ' ')
        + QByteArray("\0\x02\x11", 3);
}

class TagSaveFaultsTest : public ::testing::Test {
protected:
    QString dir, path;
    void SetUp() override
    {
        if (!QFileInfo(kChild).isExecutable() || !QFileInfo(kShim).isFile())
            GTEST_SKIP() << "fault tools not built";
        dir = QFileInfo(au::test::freshDir(QStringLiteral("faults"))).canonicalFilePath();
        path = dir + QStringLiteral("/song.mp3");
    }
    QStringList leftOver() const
    {
        QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("song.mp3"));
        return names;
    }
};

TEST_F(TagSaveFaultsTest, EveryCallOfEverySaveFailsInTurnAndTheFileStaysWhole)
{
    const QByteArray frames = au::test::id3Frame("TIT2", QByteArray("\0Ancien", 7))
        + au::test::id3Frame("TPE1", QByteArray("\0Artiste", 8));
    const QByteArray before = au::test::id3Tag(3, frames, 100) + mpegFrame().repeated(40) + id3v1Block();
    struct Mode {
        const char *what;
        QStringList args;
    } const modes[] = {
        {"ID3v2 title", {QStringLiteral("id3v2"), QStringLiteral("Nouveau titre")}},
        {"ID3v2 removed", {QStringLiteral("delete")}},
        {"ID3v1 block", {QStringLiteral("id3v1"), QStringLiteral("Nouveau v1")}},
    };
    struct Fault {
        const char *call;
        const char *kind;
        int number; // the old error number; 0: the writer gets over it; -1: over it or 74 (a kernel copy falls back)
    } const faults[] = {
        {"write", "ENOSPC", 61}, {"write", "EIO", 57},   {"creat", "ENOSPC", 61}, {"fsync", "EIO", 57},
        {"close", "EIO", 57},    {"rename", "EIO", 57},  {"rename", "EXDEV", 74}, {"write", "EXDEV", -1},
        {"write", "short", 0},   {"write", "EINTR", 0},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.what);
        writeFile(path, before);
        const ChildRun clean = runChild(dir, QStringList{path} + m.args);
        ASSERT_TRUE(clean.finished);
        ASSERT_EQ(clean.code, 0) << clean.boxes.join(u'\n').toStdString();
        const QByteArray after = readFile(path);
        ASSERT_NE(after, before);
        for (const Fault &f : faults) {
            bool directoryHit = false;
            for (int n = 1; n <= 20; ++n) {
                const QString fault = QStringLiteral("%1:%2:%3").arg(QLatin1String(f.call), QLatin1String(f.kind)).arg(n);
                SCOPED_TRACE(fault.toStdString());
                writeFile(path, before);
                const ChildRun r = runChild(dir, QStringList{path} + m.args, fault);
                ASSERT_TRUE(r.finished);
                EXPECT_EQ(r.exitCode, 0);
                const QByteArray now = readFile(path);
                EXPECT_TRUE(now == before || now == after) << "neither the old nor the new file";
                EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(u' ').toStdString();
                if (r.hitPath.isEmpty()) { // past the last such call: a clean run
                    EXPECT_EQ(r.code, 0);
                    EXPECT_EQ(now, after);
                    break;
                }
                const bool directory = r.hitPath == dir;
                directoryHit = directoryHit || directory;
                const bool saved = r.code == 0;
                if (f.number == 0 || (f.number == -1 && saved)) {
                    EXPECT_TRUE(saved);
                    EXPECT_EQ(now, after);
                    EXPECT_TRUE(r.boxes.isEmpty());
                    continue;
                }
                const int number = f.number == -1 ? 74 : f.number;
                EXPECT_FALSE(saved);
                // The sync of the directory comes after the rename: the new file is in place, the failure said.
                EXPECT_EQ(now, directory ? after : before);
                ASSERT_EQ(r.boxes.size(), 1) << r.boxes.join(u'\n').toStdString();
                EXPECT_TRUE(r.boxes[0].contains(QStringLiteral("Erreur n°%1").arg(number))) << r.boxes[0].toStdString();
                if (m.args[0] != QLatin1String("id3v1")) {
                    EXPECT_EQ(r.code, number);
                    EXPECT_TRUE(r.boxes[0].contains(QStringLiteral("Ecriture impossible")));
                    EXPECT_EQ(r.boxes[0].contains(QStringLiteral("Le fichier n'a pas été modifié")), !directory);
                }
            }
            if (QLatin1String(f.call) == u"fsync") {
                EXPECT_TRUE(directoryHit) << "the directory's sync never failed";
            }
        }
    }
}

TEST_F(TagSaveFaultsTest, KilledAtRandomPointsLeavesTheOldOrTheNewFileWhole)
{
    // About 8 MB of audio behind a tag with a picture, and an ID3v1 block.
    QByteArray picture(200 * 1024, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    const QByteArray frames = au::test::id3Frame("TIT2", QByteArray("\0Ancien", 7))
        + au::test::id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + picture);
    const QByteArray before = au::test::id3Tag(3, frames, 500) + mpegFrame().repeated(20000) + id3v1Block();
    const QStringList args{path, QStringLiteral("id3v2"), QStringLiteral("Titre après la coupure")};
    writeFile(path, before);
    const ChildRun clean = runChild(dir, args);
    ASSERT_TRUE(clean.finished);
    ASSERT_EQ(clean.code, 0);
    const QByteArray after = readFile(path);
    ASSERT_NE(after, before);
    const qint64 window = std::max<qint64>(clean.ns, 1000000) * 2;

    const QRegularExpression temporary(QStringLiteral("^\\.auralith-[A-Za-z0-9]{6}-song\\.mp3$"));
    std::mt19937 random(20261213);
    std::uniform_int_distribution<qint64> delay(0, window / 1000);
    int oldCount = 0, newCount = 0, temporaries = 0;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        writeFile(path, before);
        QProcess p;
        p.setProcessEnvironment(childEnv(dir, QString()));
        p.start(kChild, args);
        ASSERT_TRUE(p.waitForStarted(20000));
        QByteArray out;
        while (!out.contains("saving\n") && p.state() == QProcess::Running && p.waitForReadyRead(20000))
            out += p.readAllStandardOutput();
        ::usleep(useconds_t(delay(random)));
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(20000));
        const QByteArray now = readFile(path);
        if (now == before)
            ++oldCount;
        else if (now == after)
            ++newCount;
        else
            ADD_FAILURE() << "the file is neither the old nor the new one (" << now.size() << " bytes)";
        for (const QString &name : leftOver()) {
            EXPECT_TRUE(temporary.match(name).hasMatch()) << "left behind: " << name.toStdString();
            QFile::remove(dir + u'/' + name);
            ++temporaries;
        }
    }
    std::printf("killed saves: %d left the old file, %d the new one; %d temporary files left\n", oldCount, newCount,
                temporaries);
    EXPECT_GT(oldCount, 0);
    EXPECT_GT(newCount, 0);
}

} // namespace
