// Temporary files beside the user's files: one name for every writer, held under a lock while it writes,
// and the sweep that removes only what a dead writer left: never a held file, a link, another form of name
// or a directory.
#include "base/tempname.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "fileops/cleanup.h"
#include "fileops/filesystem.h"
#include "support/halfwrite.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

QStringList names(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList ownTemporariesIn(const QString &dir)
{
    QStringList out;
    for (const QString &n : names(dir))
        if (isOwnTemporaryName(n))
            out << n;
    return out;
}

// A child that dies by SIGKILL in the middle of a rewrite of `path`, its temporary file half written.
void killedInTheMiddleOfAWrite(const QString &path)
{
    ASSERT_GE(writerInTheMiddle(path, false), 0);
}

} // namespace

TEST(TemporaryNames, OneFormWithinTheLengthOfAName)
{
    const QString ours = ownTemporaryName(QStringLiteral("Auralith.cfg"));
    const std::pair<QString, bool> cases[] = {
        {ours, true},
        {QStringLiteral(".foo.abc123"), false},          // a user's hidden file
        {QStringLiteral(".a.mp3.Xy12ab"), false},        // the form of no writer of ours
        {ours.left(17), false},                          // no target's name
        {QStringLiteral(".AURALITH") + ours.mid(9), false},
        {ours.left(15) + QChar(0xe9) + ours.mid(16), false},
        {QStringLiteral(".auralith-notes1-journal.txt"), false},  // a user's file of the same look
    };
    for (const auto &[name, own] : cases)
        EXPECT_EQ(isOwnTemporaryName(name), own) << name.toStdString();

    const QString longName = QString(200, QChar(0x00e9)) + QStringLiteral(".mp3"); // 404 bytes in UTF-8
    const QString t = ownTemporaryName(longName);
    EXPECT_TRUE(isOwnTemporaryName(t));
    EXPECT_LE(QFile::encodeName(t).size(), 255);
    EXPECT_TRUE(longName.startsWith(t.mid(17))) << "the target's name, cut";
    EXPECT_NE(ownTemporaryName(QStringLiteral("a.mp3")), ownTemporaryName(QStringLiteral("a.mp3")));
}

// Every writer of the program names its temporary file the same way: a rewrite and a copy.
TEST(TemporaryNames, ARewriteAndACopyWriteUnderTheOneName)
{
    const QString dir = freshDir(QStringLiteral("w")) + u'/';
    writeFile(dir + QStringLiteral("a.mp3"), "AAAA");
    QString seen;
    setAtomicWriteFailureHook([&](const QString &) {
        seen = ownTemporariesIn(dir).join(u',');
        return true;
    });
    int error = 0;
    EXPECT_FALSE(writeFileAtomic(dir + QStringLiteral("a.mp3"), "BBBB", &error));
    setAtomicWriteFailureHook({});
    EXPECT_TRUE(isOwnTemporaryName(seen) && seen.endsWith(u"-a.mp3")) << seen.toStdString();
    EXPECT_EQ(readFile(dir + QStringLiteral("a.mp3")), "AAAA");
    EXPECT_TRUE(ownTemporariesIn(dir).isEmpty());

    // A copy stopped before its rename (the target's name is taken) leaves nothing either.
    writeFile(dir + QStringLiteral("b.mp3"), "BBBB");
    EXPECT_EQ(fs::copyFile(dir + QStringLiteral("a.mp3"), dir + QStringLiteral("b.mp3"), false), EEXIST);
    EXPECT_EQ(names(dir), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

// A temporary file being written is locked: a sweep meanwhile (another program starting) leaves it, and
// the write ends as it would have.
TEST(TemporarySweep, AWriteUnderWayIsNeverDisturbed)
{
    const QString dir = freshDir(QStringLiteral("live")) + u'/';
    const QString target = writeFile(dir + QStringLiteral("Auralith.cfg"), "ancien");
    AtomicFileWriter w(target);
    int error = 0;
    ASSERT_TRUE(w.open(&error));
    ASSERT_TRUE(w.append("nouveau", 7, &error));
    const TemporarySweep s = removeStaleTemporaries(dir);
    EXPECT_EQ(s.removed, 0);
    EXPECT_EQ(s.held, 1);
    EXPECT_EQ(fs::removeOwnTemporaries(dir), 0);
    ASSERT_TRUE(w.commit(&error)) << error;
    EXPECT_EQ(readFile(target), "nouveau");
    EXPECT_EQ(names(dir), QStringList{QStringLiteral("Auralith.cfg")});
}

// Another process rewriting a file again and again while this one sweeps its directory as fast as it can:
// every write succeeds and nothing is left behind.
TEST(TemporarySweep, SweepsNeverBreakTheWritesOfAnotherProcess)
{
    const QString dir = freshDir(QStringLiteral("concurrent")) + u'/';
    const QString target = dir + QStringLiteral("Auralith.cfg");
    constexpr int kWrites = 400;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int failures = 0;
        for (int i = 0; i < kWrites; ++i)
            if (!writeFileAtomic(target, QByteArray::number(i)))
                ++failures;
        ::_exit(failures > 100 ? 100 : failures);
    }
    int sweeps = 0, held = 0;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        held += removeStaleTemporaries(dir).held;
        ++sweeps;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed";
    EXPECT_EQ(readFile(target), QByteArray::number(kWrites - 1));
    EXPECT_EQ(names(dir), QStringList{QStringLiteral("Auralith.cfg")});
    std::printf("%d sweeps met %d temporaries held by the writer\n", sweeps, held);
}

TEST(TemporarySweep, OnlyWhatADeadWriterLeftGoes)
{
    const QString dir = QFileInfo(freshDir(QStringLiteral("sweep"))).canonicalFilePath() + u'/';
    const QString song = writeFile(dir + QStringLiteral("chanson.mp3"), "original");
    killedInTheMiddleOfAWrite(song);
    ASSERT_EQ(ownTemporariesIn(dir).size(), 1);

    // What is not a dead writer's file stays: another form of name, a link of our form (and the file it
    // names), a directory of our form, and a file another process holds locked.
    const QString user = writeFile(dir + QStringLiteral(".foo.abc123"), "utilisateur");
    const QString outside = writeFile(freshDir(QStringLiteral("ailleurs")) + QStringLiteral("/cible.mp3"), "cible");
    const QString link = ownTemporaryName(QStringLiteral("cible.mp3")), folder = ownTemporaryName(QStringLiteral("dossier"));
    const QString heldName = ownTemporaryName(QStringLiteral("autre.mp3"));
    const QString lookAlike = writeFile(dir + QStringLiteral(".auralith-notes1-journal.txt"), "notes");
    ASSERT_TRUE(QFile::link(outside, dir + link));
    ASSERT_TRUE(QDir().mkpath(dir + folder));
    const QString held = writeFile(dir + heldName, "en cours");
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const TemporarySweep s = removeStaleTemporaries(dir);
    EXPECT_EQ(s.removed, 1);
    EXPECT_EQ(s.held, 1);
    QStringList expected{folder, heldName, link, QStringLiteral(".auralith-notes1-journal.txt"), QStringLiteral(".foo.abc123"),
                         QStringLiteral("chanson.mp3")};
    QStringList left = names(dir);
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readFile(lookAlike), "notes");
    EXPECT_EQ(readFile(song), "original");
    EXPECT_EQ(readFile(user), "utilisateur");
    EXPECT_EQ(readFile(outside), "cible");

    // Its holder gone, the file is a dead writer's too.
    ::close(fd);
    EXPECT_EQ(removeStaleTemporaries(dir).removed, 1);
    EXPECT_FALSE(QFileInfo::exists(held));
}

TEST(TemporarySweep, StartSetReadsEachDirectoryOnceAndAlbumDirectoriesOnlyWhenAsked)
{
    config().resetDefaults();
    const QString media = QFileInfo(freshDir(QStringLiteral("media"))).canonicalFilePath() + u'/';
    const QString album = media + QStringLiteral("Artiste - Album/");
    writeFile(album + QStringLiteral("Artiste - Album.ini"), "");
    writeFile(album + QStringLiteral("Artiste - Album.m3u"), "");
    const QString other = media + QStringLiteral("Divers/");
    const QString lists = QFileInfo(freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    const auto leaveOne = [](const QString &dir) { writeFile(dir + ownTemporaryName(QStringLiteral("x.mp3")), "x"); };
    for (const QString &d : {media, album, other, lists})
        leaveOne(d);

    EXPECT_EQ(removeStaleTemporariesAtStart({media}, false, {lists, lists, media + QStringLiteral("absent/")}), 2);
    EXPECT_EQ(ownTemporariesIn(album).size(), 1);
    EXPECT_EQ(removeStaleTemporariesAtStart({media, media}, true, {}), 1);
    EXPECT_TRUE(ownTemporariesIn(album).isEmpty());
    // A subdirectory that is no album directory is not listed with its media directory: not swept.
    EXPECT_EQ(ownTemporariesIn(other).size(), 1);
}
