// Operations of several steps stopped on the way: a child runs the operation and is killed just before
// each of its renames in turn, then the next start (the recovery, auralith-cli) puts every file back under a
// real name with its content. The recovery's rules (a name taken, a record a live program holds, a tag
// save's backup), the sweep that leaves a user's file of a look-alike name, and a tag save of a file whose
// name has 255 bytes.
#include "base/intent.h"
#include "base/paths.h"
#include "base/tempname.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "fileops/albumcommands.h"
#include "fileops/cleanup.h"
#include "fileops/fileops.h"
#include "fileops/renamebytag.h"
#include "tags/tagsave.h"
#include "support/clirun.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

// The renames and removals of this test program pass here: armed in a child, the n-th rename kills it
// before it is done; a removal of a name with the armed ending fails.
namespace {
std::atomic<int> g_killBeforeRename{0};
std::atomic<int> g_renames{0};
const char *g_failUnlinkEnding = nullptr;

void countRename()
{
    const int n = ++g_renames;
    if (g_killBeforeRename > 0 && n == g_killBeforeRename)
        ::kill(::getpid(), SIGKILL);
}
} // namespace

extern "C" int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned int flags) noexcept
{
    countRename();
    return int(::syscall(SYS_renameat2, olddirfd, oldpath, newdirfd, newpath, flags));
}

extern "C" int rename(const char *oldpath, const char *newpath) noexcept
{
    countRename();
    return int(::syscall(SYS_renameat2, AT_FDCWD, oldpath, AT_FDCWD, newpath, 0));
}

extern "C" int unlink(const char *path) noexcept
{
    const size_t n = std::strlen(path), e = g_failUnlinkEnding ? std::strlen(g_failUnlinkEnding) : 0;
    if (e && n >= e && std::strcmp(path + n - e, g_failUnlinkEnding) == 0) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

namespace {

// Each file of a directory with its content ("name=content"), hidden ones included.
QStringList contents(const QString &dir)
{
    QStringList out;
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out << n + u'=' + QString::fromUtf8(readFile(dir + n));
    return out;
}

QStringList records() { return QDir(intentDirectory()).entryList({QStringLiteral("*.op")}, QDir::Files); }

// Runs `operation` in a child killed before its n-th rename; true when it was killed, false when it ended.
bool runKilledAt(int n, const std::function<void()> &operation)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_renames = 0;
        g_killBeforeRename = n;
        operation();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class Interrupted : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        QDir(intentDirectory()).removeRecursively();
        dir = QFileInfo(freshDir(QStringLiteral("interrupted"))).canonicalFilePath() + u'/';
    }
    void TearDown() override { QDir(intentDirectory()).removeRecursively(); }
    QString dir;
    FakeServices fakes;
};

} // namespace

// Names exchanged and passed along a chain, by tag: killed before each rename, the next start undoes the
// whole batch (no list has followed it yet); run to its end, every file has its new name. Never a file
// under a temporary name, never a record left.
TEST_F(Interrupted, AKillAtEachStepOfAnExchangeIsUndoneAtTheNextStart)
{
    struct Case {
        const char *what;
        QList<std::pair<QString, QString>> renames; // old name -> new name
        QStringList before, after;
    };
    const Case cases[] = {
        {"exchange", {{"a.mp3", "b.mp3"}, {"b.mp3", "a.mp3"}}, {"a.mp3=A", "b.mp3=B"}, {"a.mp3=B", "b.mp3=A"}},
        {"chain and a plain rename",
         {{"a.mp3", "b.mp3"}, {"b.mp3", "c.mp3"}, {"c.mp3", "d.mp3"}, {"e.mp3", "f.mp3"}},
         {"a.mp3=A", "b.mp3=B", "c.mp3=C", "e.mp3=E"},
         {"b.mp3=A", "c.mp3=B", "d.mp3=C", "f.mp3=E"}},
        {"three in a ring",
         {{"a.mp3", "b.mp3"}, {"b.mp3", "c.mp3"}, {"c.mp3", "a.mp3"}},
         {"a.mp3=A", "b.mp3=B", "c.mp3=C"},
         {"a.mp3=C", "b.mp3=A", "c.mp3=B"}},
    };
    int caught = 0; // runs killed with a file under a temporary name
    for (const Case &c : cases) {
        bool ended = false;
        for (int n = 1; n < 30 && !ended; ++n) {
            const QString d = dir + QString::number(n) + QLatin1String(c.what).left(5) + u'/';
            QDir().mkpath(d);
            QList<RenameEntry> entries;
            QList<int> rows;
            for (const auto &[from, to] : c.renames) {
                rows << int(entries.size());
                entries << RenameEntry{QString(), d + from, QString(), d + to};
            }
            for (const QString &f : c.before)
                writeFile(d + f.section(u'=', 0, 0), f.section(u'=', 1).toUtf8());
            ended = !runKilledAt(n, [&] { runRenames(entries, rows, FollowUpFlags{false, false}, false); });
            if (!contents(d).filter(QStringLiteral(".BPY_REN=")).isEmpty())
                ++caught;
            const IntentRecovery r = recoverInterruptedOperations();
            const std::string at = std::string(c.what) + " killed before rename " + std::to_string(n);
            EXPECT_FALSE(r.problem) << at << " " << r.lines.join(u'\n').toStdString();
            EXPECT_EQ(contents(d), ended ? c.after : c.before) << at;
            EXPECT_TRUE(records().isEmpty()) << at;
        }
        EXPECT_TRUE(ended) << c.what;
    }
    EXPECT_GE(caught, 6);
}

// An album directory made from three songs, killed before each rename: the next start of auralith-cli
// gives every song still under its temporary name its own name back and says so; a song that reached the
// album directory stays there; an album directory left empty goes.
TEST_F(Interrupted, AKillAtEachStepOfAnAlbumDirectoryCreationLeavesEverySongUnderARealName)
{
    config().set(u"SafeFileFM", true);
    config().set(u"GlobSecuRepAlbum_Cree", true);
    config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
    const QStringList titles{QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")};
    bool ended = false;
    int said = 0;
    for (int n = 1; n < 40 && !ended; ++n) {
        const QString root = dir + QString::number(n) + u'/';
        const QString src = root + QStringLiteral("Musique/");
        const QString album = root + QStringLiteral("Artiste - Album.MAlb/");
        QDir().mkpath(src);
        QStringList files;
        for (const QString &t : titles)
            files << writeFile(src + QStringLiteral("Artiste - Album - ") + t + QStringLiteral(".mp3"), t.toUtf8());
        AlbumCommandHost host;
        host.parts = [](const QString &path) {
            const QStringList p = baseNameOf(path).split(QStringLiteral(" - "));
            return NameParts{p.value(0), p.value(1), p.value(2)};
        };
        host.listFiles = [&] { return files; };
        host.firstMediaDirectory = [&] { return src; };
        host.mediaDirectories = {src};
        fakes.prompter.files = {root};
        ended = !runKilledAt(n, [&] {
            createAlbumDirectory(AlbumNodeChoice{true, true, true, QStringLiteral("Album")}, host);
        });
        const CliRun cli = runCliAs({QStringLiteral("tags"), files.first()}, QString());
        const std::string at = "killed before rename " + std::to_string(n);
        // Each song once, under its own name or under its name in the album directory.
        for (int i = 0; i < titles.size(); ++i) {
            const bool home = QFileInfo::exists(files[i]), moved = QFileInfo::exists(album + titles[i] + QStringLiteral(".mp3"));
            EXPECT_NE(home, moved) << at << " " << titles[i].toStdString();
            EXPECT_EQ(readFile(home ? files[i] : album + titles[i] + QStringLiteral(".mp3")), titles[i].toUtf8()) << at;
        }
        for (const QString &d : {src, album})
            for (const QString &f : contents(d))
                EXPECT_FALSE(f.contains(QStringLiteral("BPY_REN"))) << at << " " << f.toStdString();
        if (QFileInfo::exists(album)) {
            EXPECT_FALSE(QDir(album).entryList(QDir::Files).isEmpty()) << at << ": an empty album directory stays";
        }
        EXPECT_TRUE(records().isEmpty()) << at;
        const bool stranded = cli.errText().contains(QStringLiteral("a repris son nom"));
        if (ended) {
            EXPECT_FALSE(stranded) << at;
        }
        if (stranded) {
            ++said;
            EXPECT_TRUE(cli.errText().contains(QStringLiteral("Opération interrompue (Création d'un Répertoire-Album")))
                << cli.errText().toStdString();
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(said, 3) << "runs killed with songs under their temporary names";
}

// The rules of a recovery over hand-made records: a name taken is never replaced (the other name when it
// is free, else the file keeps its temporary name and it is said); a record a live program holds is left
// alone; a tag save's backup goes when its file is in place, puts the file back when it is gone, and a
// file that stood under the backup's name before the save is not taken for a backup.
TEST_F(Interrupted, RecoveryNeverReplacesAFileAndLeavesARunningOperationAlone)
{
    const auto file = [&](const QString &name, const QByteArray &content) { return writeFile(dir + name, content); };
    const auto moveOf = [&](const QString &original, const QString &temporary, const QString &final) {
        IntentEntry e;
        EXPECT_TRUE(IntentEntry::move(e, dir + temporary, dir + temporary, dir + final));
        e.original = dir + original;
        return e;
    };
    struct Case {
        const char *what;
        QStringList before; // name=content
        std::function<QList<IntentEntry>()> entries;
        QStringList after;
        bool problem;
    };
    const Case cases[] = {
        {"original free", {"a.mp3.BPY_REN=A"}, [&] { return QList<IntentEntry>{moveOf("a.mp3", "a.mp3.BPY_REN", "b.mp3")}; },
         {"a.mp3=A"}, false},
        {"original taken: the final name", {"a.mp3=X", "a.mp3.BPY_REN=A"},
         [&] { return QList<IntentEntry>{moveOf("a.mp3", "a.mp3.BPY_REN", "b.mp3")}; }, {"a.mp3=X", "b.mp3=A"}, false},
        {"both taken: it stays", {"a.mp3=X", "b.mp3=Y", "a.mp3.BPY_REN=A"},
         [&] { return QList<IntentEntry>{moveOf("a.mp3", "a.mp3.BPY_REN", "b.mp3")}; },
         {"a.mp3=X", "a.mp3.BPY_REN=A", "b.mp3=Y"}, true},
        {"another file under the temporary name is not moved", {"a.mp3.BPY_REN=A"},
         [&] {
             IntentEntry e = moveOf("a.mp3", "a.mp3.BPY_REN", "b.mp3");
             e.ino += 1;
             return QList<IntentEntry>{e};
         },
         {"a.mp3.BPY_REN=A"}, false},
        {"backup of a file in place", {"s.mp3=NEW"},
         [&] {
             const IntentEntry e = IntentEntry::backup(dir + QStringLiteral("s.mp3"), dir + QStringLiteral("s.mp3.RenTmp"));
             file(QStringLiteral("s.mp3.RenTmp"), "OLD");
             return QList<IntentEntry>{e};
         },
         {"s.mp3=NEW"}, false},
        {"backup of a file that is gone", {},
         [&] {
             const IntentEntry e = IntentEntry::backup(dir + QStringLiteral("s.mp3"), dir + QStringLiteral("s.mp3.RenTmp"));
             file(QStringLiteral("s.mp3.RenTmp"), "OLD");
             return QList<IntentEntry>{e};
         },
         {"s.mp3=OLD"}, false},
        {"a user's file under the backup's name", {"s.mp3=NEW", "s.mp3.RenTmp=USER"},
         [&] { return QList<IntentEntry>{IntentEntry::backup(dir + QStringLiteral("s.mp3"), dir + QStringLiteral("s.mp3.RenTmp"))}; },
         {"s.mp3=NEW", "s.mp3.RenTmp=USER"}, false},
    };
    for (const Case &c : cases) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        for (const QString &f : c.before)
            file(f.section(u'=', 0, 0), f.section(u'=', 1).toUtf8());
        {
            OperationIntent intent;
            ASSERT_EQ(intent.begin(QStringLiteral("essai"), c.entries()), 0) << c.what;
            // Held by its operation: nothing moves.
            const QStringList held = contents(dir);
            const IntentRecovery running = recoverInterruptedOperations();
            EXPECT_EQ(running.pending, 1) << c.what;
            EXPECT_TRUE(running.lines.isEmpty()) << c.what;
            EXPECT_EQ(contents(dir), held) << c.what;
            intent.leaveForNextStart();
        }
        const IntentRecovery r = recoverInterruptedOperations();
        EXPECT_EQ(contents(dir), c.after) << c.what;
        EXPECT_EQ(r.problem, c.problem) << c.what << " " << r.lines.join(u'\n').toStdString();
        EXPECT_EQ(r.recovered, 1) << c.what;
        EXPECT_TRUE(records().isEmpty()) << c.what;
    }
    // Names given relative to the working directory are found again from another one.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    file(QStringLiteral("r.mp3.BPY_REN"), "R");
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    {
        IntentEntry e;
        EXPECT_TRUE(IntentEntry::move(e, QStringLiteral("r.mp3.BPY_REN"), QStringLiteral("r.mp3.BPY_REN"), QStringLiteral("s.mp3")));
        e.original = QStringLiteral("r.mp3");
        OperationIntent intent;
        ASSERT_EQ(intent.begin(QStringLiteral("essai"), {e}), 0);
        intent.leaveForNextStart();
    }
    ASSERT_TRUE(QDir::setCurrent(cwd));
    recoverInterruptedOperations();
    EXPECT_EQ(contents(dir), QStringList{QStringLiteral("r.mp3=R")});
}

// The sweep at the start of auralith-cli removes what a killed writer left beside a file it is given, and
// never a user's file whose name only looks like ours.
TEST_F(Interrupted, TheCliSweepsItsTemporariesAndLeavesALookAlike)
{
    const QString song = writeFile(dir + QStringLiteral("a.mp3"), "chanson");
    const QString stale = writeFile(dir + ownTemporaryName(QStringLiteral("a.mp3")), "moitié");
    const QString user = writeFile(dir + QStringLiteral(".auralith-notes1-journal.txt"), "mes notes");
    EXPECT_FALSE(isOwnTemporaryName(QStringLiteral(".auralith-notes1-journal.txt")));
    runCliAs({QStringLiteral("tags"), song}, QString());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_EQ(readFile(user), "mes notes");
    EXPECT_EQ(readFile(song), "chanson");
}

namespace {
class LongNameSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (plainMp3Bytes().isEmpty())
            GTEST_SKIP() << "lame or sox missing";
        dir = freshDir(QStringLiteral("long")) + u'/';
        appDirs().logDir = dir + QStringLiteral("log/");
        config().resetDefaults();
        config().set(u"GlobSecuEnrTagMP3V2", true);
        tagSaveHooks() = TagSaveHooks{};
        QDir(intentDirectory()).removeRecursively();
        media = dir + QStringLiteral("media/");
        QDir().mkpath(media);
    }
    void TearDown() override { g_failUnlinkEnding = nullptr; }
    QString dir, media;
    FakeServices fakes;
};
} // namespace

// A name of 255 bytes (the longest a file system takes): the save goes through, and nothing is left beside
// the file. Names of 248 to 255 bytes once failed on their backup's name.
TEST_F(LongNameSave, ASaveOfAFileWithTheLongestNameLeavesNothingBehind)
{
    for (int bytes : {248, 251, 255}) {
        QDir(media).removeRecursively();
        QDir().mkpath(media);
        const QString name = QString(bytes - 4 - 20, u'x') + QString(10, QChar(0x00e9)) + QStringLiteral(".mp3");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString f = writeFile(media + name, plainMp3Bytes());
        TagInfo info;
        info.title = QStringLiteral("Titre");
        const TagSaveResult r = SaveTagFm(f, TagFmMp3V2, info, false);
        EXPECT_TRUE(r.ok()) << bytes << " " << r.error;
        EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name}) << bytes;
        EXPECT_TRUE(readFile(f).startsWith("ID3")) << bytes;
        EXPECT_LE(QFile::encodeName(fileNameOf(tagSaveBackupName(f))).size(), 255);
        EXPECT_TRUE(records().isEmpty());
    }
}

// The backup cannot be removed after the save: a failure, said; the next start removes it. A save killed
// before its rewrite is in place leaves the file as it was and, after the next start, nothing beside it.
TEST_F(LongNameSave, ABackupLeftBehindIsAFailureAndGoesAtTheNextStart)
{
    const QString f = writeFile(media + QStringLiteral("s.mp3"), plainMp3Bytes());
    TagInfo info;
    info.title = QStringLiteral("Titre");
    g_failUnlinkEnding = ".RenTmp";
    const int status = SaveMp3TagV2(f, info, true);
    g_failUnlinkEnding = nullptr;
    EXPECT_NE(status, TagSaved);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("n'a pas pu être supprimée")));
    EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral(".RenTmp")));
    EXPECT_EQ(records().size(), 1);
    const IntentRecovery r = recoverInterruptedOperations();
    EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"s.mp3"});
    EXPECT_TRUE(readFile(f).startsWith("ID3"));
    EXPECT_EQ(r.recovered, 1);

    // Killed before each rename of a save: the record's, the backup's, then the rewrite's.
    const QByteArray original = plainMp3Bytes();
    for (int n = 1; n <= 3; ++n) {
        writeFile(f, original);
        ASSERT_TRUE(runKilledAt(n, [&] { SaveMp3TagV2(f, info, true); })) << n;
        recoverAtStart();
        removeStaleTemporaries(media);
        EXPECT_EQ(readFile(f), original) << n;
        EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"s.mp3"}) << n;
        EXPECT_TRUE(records().isEmpty()) << n;
    }
}
