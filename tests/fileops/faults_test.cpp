// Copy, move and overwrite under real faults, through auralith-cli as the child: the preloaded fault
// library fails each write, creation, sync, close and rename under the target directory in turn, on the
// same file system and across one (a tmpfs, as root); then the child is killed at random moments of a
// copy and of a move across file systems. Every time the source or its new copy stands whole (the old
// target or the new one, never a cut file), nothing is left beside them but our named temporary files
// (none at all when the child lived to clean up), and a failure says so with status 1.
#include "fileops/fileopshome.h"
#include "fileops/filesystem.h"
#include "support/faultrun.h"
#include "support/qtprint.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <set>

using namespace au::test;

namespace {

const QString kShim = QStringLiteral(AURALITH_FAULT_SHIM);

QByteArray content(int size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    g.fillRange(reinterpret_cast<quint32 *>(b.data()), size / 4);
    return b;
}

QStringList entries(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }

struct Operation {
    const char *name;
    bool move;
    bool overwrite;
    bool crossFs;
};

class FileOpsFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kShim).isFile())
            GTEST_SKIP() << "fault library not built";
        h = makeFileOpsHome();
        media = h.home + QStringLiteral("/Musique/");
        QDir().mkpath(media);
    }

    // The source, the old target when one is wanted, and a playlist naming the source.
    void prepare(const QString &dest, bool oldTarget)
    {
        for (const QString &d : {media, dest})
            for (const QString &n : entries(d))
                QFile::remove(d + u'/' + n);
        writeFile(media + QStringLiteral("s.mp3"), source);
        if (oldTarget)
            writeFile(dest + QStringLiteral("/s.mp3"), old);
        writeFile(h.playlists + QStringLiteral("Rock.m3u"), media.toUtf8() + "s.mp3\r\n");
    }

    QStringList args(const Operation &op, const QString &dest) const
    {
        QStringList a{QString::fromLatin1(op.move ? "move" : "copy")};
        if (op.overwrite)
            a << QStringLiteral("--ecraser");
        return a << media + QStringLiteral("s.mp3") << dest;
    }

    // The two states a run may leave. True when the operation took effect.
    bool checkWhole(const Operation &op, const QString &dest, bool allowTemporaries)
    {
        const QString target = dest + QStringLiteral("/s.mp3");
        const bool sourceThere = QFileInfo::exists(media + QStringLiteral("s.mp3"));
        if (sourceThere) {
            EXPECT_EQ(readFile(media + QStringLiteral("s.mp3")), source) << "the source was cut";
        }
        const QByteArray now = readFile(target);
        const bool targetThere = QFileInfo::exists(target);
        const bool done = targetThere && now == source;
        if (targetThere && !done) {
            EXPECT_TRUE(op.overwrite && now == old) << "the target is neither the old file nor the whole copy";
        }
        if (!targetThere) {
            EXPECT_FALSE(op.overwrite) << "the old target was lost";
        }
        // A kill between the copy's rename and the removal of the source leaves both whole.
        if (op.move) {
            EXPECT_TRUE(sourceThere || done) << "the file was lost on the way";
        }
        for (const QString &n : entries(dest)) {
            if (n == u"s.mp3")
                continue;
            EXPECT_TRUE(allowTemporaries && au::fs::isOwnTemporaryName(n)) << "left behind: " << n.toStdString();
        }
        return done;
    }

    FileOpsHome h;
    QString media;
    QByteArray source = content(300 * 1024, 1);
    QByteArray old = content(1000, 2);
};

TEST_F(FileOpsFaultsTest, EveryWriteSyncCloseCreationAndRenameFailsInTurn)
{
    TmpfsMount tmpfs;
    const QString sameFs = h.home + QStringLiteral("/Dest");
    QDir().mkpath(sameFs);
    std::vector<Operation> operations = {
        {"copy", false, false, false}, {"copy --ecraser", false, true, false},
        {"move", true, false, false},  {"move --ecraser", true, true, false},
    };
    if (tmpfs.ok) {
        operations.push_back({"move across file systems", true, false, true});
        operations.push_back({"move --ecraser across file systems", true, true, true});
        operations.push_back({"copy --ecraser across file systems", false, true, true});
    }
    struct Fault {
        const char *call, *kind;
        bool fails; // false: the child must get over it
    } const faults[] = {
        {"write", "ENOSPC", true}, {"write", "EIO", true},   {"creat", "ENOSPC", true}, {"fsync", "EIO", true},
        {"close", "EIO", true},    {"rename", "EIO", true},  {"rename", "EXDEV", true}, {"write", "short", false},
        {"write", "EINTR", false},
    };
    std::set<QString> hitCalls;
    for (const Operation &op : operations) {
        const QString dest = op.crossFs ? tmpfs.path : sameFs;
        for (const Fault &f : faults) {
            for (int n = 1; n <= 20; ++n) {
                const QString fault = QStringLiteral("%1:%2:%3").arg(QLatin1String(f.call), QLatin1String(f.kind)).arg(n);
                SCOPED_TRACE(std::string(op.name) + " " + fault.toStdString());
                prepare(dest, op.overwrite);
                QProcessEnvironment env;
                addFault(env, kShim, fault, dest);
                const ChildRun r = runFileOps(h, args(op, dest), env);
                ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err.toStdString();
                const bool hit = r.err.contains(QStringLiteral("faultshim: "));
                const QString hitPath = readFaultReport(r.err).hitPath;
                const bool done = checkWhole(op, dest, false);
                if (r.status == 0) {
                    EXPECT_TRUE(done);
                } else {
                    EXPECT_TRUE(r.err.contains(QStringLiteral(" : Erreur n°"))) << r.err.toStdString();
                    // Only the sync of the directory comes after the new file stands under its name.
                    if (done) {
                        EXPECT_EQ(hitPath, dest) << r.err.toStdString();
                    }
                }
                // A move that took effect names the new place in the playlists; one that did not, the old.
                const QString named = op.move && r.status == 0 ? dest + QStringLiteral("/s.mp3") : media + QStringLiteral("s.mp3");
                EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")), named.toUtf8() + "\r\n");
                if (!hit)
                    break; // past the last such call: a clean run
                hitCalls.insert(QLatin1String(f.call));
                // A fault on the copy's own file always fails the operation.
                if (f.fails && au::fs::isOwnTemporaryName(QFileInfo(hitPath).fileName())) {
                    EXPECT_EQ(r.status, 1) << hitPath.toStdString();
                }
                if (!f.fails) {
                    EXPECT_EQ(r.status, 0);
                }
            }
        }
    }
    EXPECT_EQ(hitCalls, (std::set<QString>{QStringLiteral("write"), QStringLiteral("creat"), QStringLiteral("fsync"),
                                          QStringLiteral("close"), QStringLiteral("rename")}));
}

// 50 kills of each at a random moment of the run, from before the copy starts to after it ends.
TEST_F(FileOpsFaultsTest, KilledAtAnyMomentTheFileStandsWhole)
{
    TmpfsMount tmpfs("size=256m");
    const QString sameFs = h.home + QStringLiteral("/Dest");
    QDir().mkpath(sameFs);
    source = content(16 * 1024 * 1024, 3);
    std::vector<std::pair<Operation, QString>> runs = {{{"copy --ecraser", false, true, false}, sameFs}};
    if (tmpfs.ok)
        runs.push_back({{"move across file systems", true, false, true}, tmpfs.path});
    for (const auto &[op, dest] : runs) {
        SCOPED_TRACE(op.name);
        // The length of a whole run, to spread the kills over it.
        prepare(dest, op.overwrite);
        const ChildRun clean = runFileOps(h, args(op, dest));
        ASSERT_EQ(clean.status, 0) << clean.err.toStdString();
        // And of a run that stops before copying, so most kills fall inside the copy.
        const ChildRun idle = runFileOps(h, {QStringLiteral("copy"), media + QStringLiteral("absent.mp3"), dest});
        const int from = int(idle.elapsedMs * 8 / 10);
        const int span = std::max(20, int(clean.elapsedMs) + 20 - from);
        int cut = 0, before = 0, after = 0;
        for (int i = 0; i < 50; ++i) {
            prepare(dest, op.overwrite);
            const int delay = from + QRandomGenerator::global()->bounded(span);
            const ChildRun r = runFileOps(h, args(op, dest), {}, delay);
            SCOPED_TRACE(delay);
            const bool done = checkWhole(op, dest, true);
            const int temporaries = au::fs::removeOwnTemporaries(dest);
            EXPECT_TRUE(entries(dest).isEmpty() || entries(dest) == QStringList{QStringLiteral("s.mp3")});
            (temporaries ? cut : done ? after : before) += 1;
        }
        std::printf("%s: %d kills during the copy, %d before, %d after (kills %d..%d ms after the start)\n", op.name, cut,
                    before, after, from, from + span);
    }
}

} // namespace
