// auralith-cli rename-by-tag run as a user would, in a home whose profile grants the rights: "old -> new"
// per file on standard output, each refusal with its reason on standard error, the follow-up in the
// profile's playlists and now-playing file; --dry-run and a profile without the right change nothing;
// every rename of a run failing in turn (the fault library) loses no file and leaves the playlist naming
// each file where it is.
#include "fileops/fileopshome.h"
#include "support/immutable.h"
#include "support/faultrun.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace au::test;

namespace {

// Result of one CLI run: status stays -1 when the process did not start, did not finish in time or
// did not exit normally, so any status assertion fails in those cases; out and err hold standard
// output and error decoded as UTF-8.
struct CliRun {
    int status = -1;
    QString out, err;
};

// Runs auralith-cli rename-by-tag with args under the fixture home, so the program finds its
// profile, playlists and state there rather than in the real user's directories.
CliRun cli(const FileOpsHome &h, const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The extra variables go in first; HOME and the three XDG variables inserted after them
    // replace any that extra sets with the same keys.
    for (const QString &k : extra.keys())
        env.insert(k, extra.value(k));
    env.insert(QStringLiteral("HOME"), h.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h.home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), h.home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h.home + QStringLiteral("/.local/share"));
    QProcess p;
    p.setProcessEnvironment(env);
    // Arguments such as "Musique/x.mp3" are relative, so they resolve against the home set here.
    p.setWorkingDirectory(h.home);
    p.start(qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"), QStringList{QStringLiteral("rename-by-tag")} + args);
    CliRun r;
    // Waits 20 s for the start and 120 s for the end; on either timeout it returns with status -1
    // and empty output.
    if (!p.waitForStarted(20000) || !p.waitForFinished(120000))
        return r;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // Only a normal exit sets the status, so a crash stays at -1.
    if (p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    return r;
}

// Builds an MP3 whose ID3v2 tag carries the title and artist frames, each text preceded by the
// encoding byte 3 (UTF-8), followed by body; each test gives every file a distinct body so its
// content identifies it after renames.
QByteArray mp3(const char *artist, const char *title, const QByteArray &body)
{
    const QByteArray frames = id3Frame("TIT2", QByteArray("\x03") + title, 4) + id3Frame("TPE1", QByteArray("\x03") + artist, 4);
    return id3Tag(4, frames, 32) + body;
}

// Each test starts from a fresh home with a Musique folder holding five tagged files and a
// playlist Rock.m3u naming each of them by absolute path.
class RenameCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = makeFileOpsHome();
        media = h.home + QStringLiteral("/Musique/");
        QDir().mkpath(media);
        // The bodies "1" to "5" differ, and the trailing comments give the outcome each tag should
        // produce.
        files = {
            {QStringLiteral("S - a.mp3"), mp3("S", "b", "1")},  // swapped with the next one
            {QStringLiteral("S - b.mp3"), mp3("S", "a", "2")},
            {QStringLiteral("x.mp3"), mp3("AC/DC", "T", "3")},  // refused: "/"
            {QStringLiteral("y.mp3"), mp3("", "T", "4")},       // refused: no artist
            {QStringLiteral("z.mp3"), mp3("..", "..", "5")},    // a name of the directory all the same
        };
        // A comment line, then one absolute path per line with CRLF endings; the follow-up must
        // rewrite these paths and keep the comment line.
        QByteArray list = "# liste\r\n";
        for (const auto &[name, bytes] : files) {
            writeFile(media + name, bytes);
            list += (media + name).toUtf8() + "\r\n";
        }
        writeFile(h.playlists + QStringLiteral("Rock.m3u"), list);
    }
    // Maps each file name in the media folder, hidden ones included, to its bytes, so a lost,
    // duplicated or leftover file changes the map.
    std::map<QString, QByteArray> contents() const
    {
        std::map<QString, QByteArray> m;
        for (const QString &n : QDir(media).entryList(QDir::Files | QDir::Hidden))
            m[n] = readFile(media + n);
        return m;
    }
    // Relative paths in the order of files; the order of the "old -> new" lines on standard output
    // follows it.
    QStringList args() const
    {
        QStringList a;
        for (const auto &[name, bytes] : files)
            a << QStringLiteral("Musique/") + name;
        return a;
    }

    FileOpsHome h;
    QString media;
    std::vector<std::pair<QString, QByteArray>> files;
};

// Two refusals make the status 1 even though three renames succeed; the exchanged pair is reported
// as a -> b and b -> a, and "z.mp3" becomes ".. - ...mp3" inside the same folder.
TEST_F(RenameCliTest, RenamesSaysWhyAndTheListsFollow)
{
    const CliRun r = cli(h, args());
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, media + QStringLiteral("S - a.mp3 -> ") + media + QStringLiteral("S - b.mp3\n") + media
                         + QStringLiteral("S - b.mp3 -> ") + media + QStringLiteral("S - a.mp3\n") + media
                         + QStringLiteral("z.mp3 -> ") + media + QStringLiteral(".. - ...mp3\n"));
    // Each refusal is one line: the program and subcommand, the full path, then the reason; the
    // refused files keep their names.
    EXPECT_EQ(r.err, QStringLiteral("auralith-cli rename-by-tag : ") + media
                         + QStringLiteral("x.mp3 : le tag ne donne pas un nom de fichier valide : « AC/DC - T »\n"
                                          "auralith-cli rename-by-tag : ")
                         + media + QStringLiteral("y.mp3 : tag insuffisant (il manque le titre ou l'artiste)\n"));
    const std::map<QString, QByteArray> expected = {
        {QStringLiteral("S - b.mp3"), files[0].second}, {QStringLiteral("S - a.mp3"), files[1].second},
        {QStringLiteral("x.mp3"), files[2].second},     {QStringLiteral("y.mp3"), files[3].second},
        {QStringLiteral(".. - ...mp3"), files[4].second},
    };
    EXPECT_EQ(contents(), expected);
    const QByteArray m = media.toUtf8();
    // The exchanged lines now name each other's old name, the refused files keep their lines and
    // the final line follows "z.mp3" to its new name.
    EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")),
              "# liste\r\n" + m + "S - b.mp3\r\n" + m + "S - a.mp3\r\n" + m + "x.mp3\r\n" + m + "y.mp3\r\n" + m + ".. - ...mp3\r\n");
}

// A dry run still counts the two refusals (status 1) and prints the three planned renames, yet no
// file changes.
TEST_F(RenameCliTest, DryRunAndMissingRightChangeNothing)
{
    const auto before = contents();
    const QByteArray playlist = readFile(h.playlists + QStringLiteral("Rock.m3u"));
    const CliRun dry = cli(h, QStringList{QStringLiteral("--dry-run")} + args());
    EXPECT_EQ(dry.status, 1);
    EXPECT_TRUE(dry.out.startsWith(media + QStringLiteral("S - a.mp3 -> ") + media + QStringLiteral("S - b.mp3\n"))) << dry.out.toStdString();
    EXPECT_EQ(dry.out.count(QStringLiteral(" -> ")), 3);
    EXPECT_EQ(contents(), before);

    // Rewrites the profile; the following run must be refused with "autorisation non accordée",
    // print nothing on standard output and leave both the files and the playlist byte for byte as
    // before.
    writeProfile(h, false, true);
    const CliRun refused = cli(h, args());
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("autorisation non accordée"))) << refused.err.toStdString();
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")), playlist);

    // No file and an unknown option are usage errors with status 2, kept apart from the status 1
    // of refused files.
    EXPECT_EQ(cli(h, {}).status, 2);
    EXPECT_EQ(cli(h, {QStringLiteral("--nope"), QStringLiteral("Musique/x.mp3")}).status, 2);
}

} // namespace

namespace {

// For each fault mode, the nth rename of the run is made to fail with EIO, n rising from 1 until a
// run in which the shim reports no hit.
TEST_F(RenameCliTest, EachFailingRenameLosesNothing)
{
    // Without the preload library there is nothing to inject, so the test is skipped rather than
    // failed.
    const QString shim = qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/../tests/libauralith_faultshim.so");
    if (!QFileInfo(shim).isFile())
        GTEST_SKIP() << "fault library not built";
    // A swap, a three-cycle and a plain rename: eleven renames in all.
    const std::vector<std::pair<QString, QByteArray>> set = {
        {QStringLiteral("S - a.mp3"), mp3("S", "b", "1")}, {QStringLiteral("S - b.mp3"), mp3("S", "a", "2")},
        {QStringLiteral("C - 1.mp3"), mp3("C", "2", "3")}, {QStringLiteral("C - 2.mp3"), mp3("C", "3", "4")},
        {QStringLiteral("C - 3.mp3"), mp3("C", "1", "5")}, {QStringLiteral("p.mp3"), mp3("P", "Q", "6")},
    };
    int hits = 0;
    // The break below leaves only the loop over n, so the "+" mode starts again at n = 1.
    for (const char *mode : {"", "+"}) {
        for (int n = 1; n <= 20; ++n) {
            const QString fault = QStringLiteral("rename:EIO:%1%2").arg(n).arg(QLatin1String(mode));
            SCOPED_TRACE(fault.toStdString());
            // Media and playlist are rebuilt for every n, so what a failed run left behind cannot
            // affect the next one.
            QDir(media).removeRecursively();
            QDir().mkpath(media);
            QByteArray list = "# liste\r\n";
            QStringList names;
            for (const auto &[name, bytes] : set) {
                writeFile(media + name, bytes);
                list += (media + name).toUtf8() + "\r\n";
                names << QStringLiteral("Musique/") + name;
            }
            writeFile(h.playlists + QStringLiteral("Rock.m3u"), list);
            QProcessEnvironment env;
            addFault(env, shim, fault, media);
            const CliRun r = cli(h, names, env);
            // A failed rename must give a reported refusal (1) or success (0), never a crash, a
            // timeout (-1) or a usage error (2).
            ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err.toStdString();
            const bool hit = r.err.contains(QStringLiteral("faultshim: "));
            // Each content once, and the playlist's line of each file names where it is now.
            const auto now = contents();
            // Same count as the set: no file lost, and no temporary copy left beside the others.
            ASSERT_EQ(now.size(), set.size());
            QByteArray expected = "# liste\r\n";
            // Finds each file's current name by its unique body and builds the playlist that
            // should name it there, in the original order.
            for (const auto &[name, bytes] : set) {
                QString where;
                for (const auto &[n2, b2] : now)
                    if (b2 == bytes)
                        where = n2;
                ASSERT_FALSE(where.isEmpty()) << name.toStdString();
                expected += (media + where).toUtf8() + "\r\n";
            }
            EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")), expected);
            // A run with no injected failure must succeed; higher values of n are not tried for
            // that mode.
            if (!hit) {
                EXPECT_EQ(r.status, 0) << r.err.toStdString();
                break;
            }
            ++hits;
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("Erreur n°"))) << r.err.toStdString();
        }
    }
    // Hits from both modes are added together; at least eleven runs must have met an injected
    // failure.
    EXPECT_GE(hits, 11);
}

} // namespace

namespace {

// A plain rename, an exchange and a chain, with two playlists and the now-playing file naming every file,
// each of those three files in turn refusing its rewrite: every list that was written names each song
// where it is now (written once, after the renames: never the same song twice, never a temporary name),
// and the one refused is left as it was, named on standard error with status 1.
TEST_F(RenameCliTest, TheListsFollowTheWholeBatchOrTheRunSaysWhichDidNot)
{
    // A named group of files whose tags produce one kind of move: a plain rename, an exchange or a
    // chain.
    struct Set {
        const char *name;
        std::vector<std::pair<QString, QByteArray>> files;
    };
    const Set sets[] = {
        {"plain", {{QStringLiteral("p.mp3"), mp3("P", "Q", "1")}}},
        {"exchange", {{QStringLiteral("S - a.mp3"), mp3("S", "b", "1")}, {QStringLiteral("S - b.mp3"), mp3("S", "a", "2")}}},
        {"chain", {{QStringLiteral("C - 1.mp3"), mp3("C", "2", "1")}, {QStringLiteral("C - 2.mp3"), mp3("C", "3", "2")}}},
    };
    // The now-playing file lives in the config directory; the empty entry in lists is the run in
    // which no list is locked.
    const QString enc = h.config + QStringLiteral("Auralith.enc");
    const QStringList lists = {QString(), h.playlists + QStringLiteral("Rock.m3u"), h.playlists + QStringLiteral("Calme.m3u"), enc};
    for (const Set &set : sets) {
        // Each list in turn is made immutable so that its rewrite fails while the renames
        // themselves still succeed.
        for (const QString &locked : lists) {
            SCOPED_TRACE(std::string(set.name) + ", " + QFileInfo(locked).fileName().toStdString());
            QDir(media).removeRecursively();
            QDir().mkpath(media);
            QStringList names;
            for (const auto &[name, bytes] : set.files) {
                writeFile(media + name, bytes);
                names << QStringLiteral("Musique/") + name;
            }
            // The lists, written with a path for each file; `where` gives each file's path.
            const auto rock = [&](const std::function<QString(const QString &)> &where) {
                QByteArray b = "# liste\r\n";
                for (const auto &[name, bytes] : set.files)
                    b += where(name).toUtf8() + "\r\n";
                return b;
            };
            const auto calme = [&](const std::function<QString(const QString &)> &where) {
                QByteArray b = "#EXTM3U\r\n";
                for (auto it = set.files.rbegin(); it != set.files.rend(); ++it)
                    b += "#EXTINF:1,x\r\n" + where(it->first).toUtf8() + "\r\n";
                return b;
            };
            const auto nowPlaying = [&](const std::function<QString(const QString &)> &where) {
                // Writes the now-playing file with the same fixed shape before and after, so only
                // the file paths differ between the two versions.
                QByteArray b = QByteArray::number(qsizetype(set.files.size())) + ",1\r\n";
                for (const auto &[name, bytes] : set.files)
                    b += '"' + where(name).toUtf8() + "\"\r\n";
                return b + "\"-------\"\r\n1\r\n\"" + where(set.files.front().first).toUtf8() + "\"\r\n\"/0\"\r\n\"\",\"\"\r\n";
            };
            const auto before = [&](const QString &name) { return media + name; };
            writeFile(h.playlists + QStringLiteral("Rock.m3u"), rock(before));
            writeFile(h.playlists + QStringLiteral("Calme.m3u"), calme(before));
            writeFile(enc, nowPlaying(before));
            // The locked list's bytes are kept so the test can check that the failed rewrite left
            // it untouched.
            const QByteArray lockedBefore = locked.isEmpty() ? QByteArray() : readFile(locked);
            if (!locked.isEmpty()) {
                ASSERT_TRUE(setImmutable(locked, true));
            }
            const CliRun r = cli(h, names);
            // The flag is cleared right after the run so the next iteration can write this list
            // again.
            if (!locked.isEmpty())
                setImmutable(locked, false);

            // Each song once, under its new name.
            const auto now = contents();
            ASSERT_EQ(now.size(), set.files.size());
            // Maps each original name to the path now holding its bytes; the bodies differ, so
            // each file has exactly one match.
            std::map<QString, QString> placeOf;
            for (const auto &[name, bytes] : set.files)
                for (const auto &[n2, b2] : now)
                    if (b2 == bytes)
                        placeOf[name] = media + n2;
            ASSERT_EQ(placeOf.size(), set.files.size());
            // Every file must have moved: p.mp3 to "P - Q.mp3", the pair swapped, and C - 1 to C -
            // 2 while C - 2 goes to C - 3.
            for (const auto &[name, place] : placeOf)
                EXPECT_NE(place, media + name) << name.toStdString();
            const auto after = [&](const QString &name) { return placeOf.at(name); };
            // Status 1 exactly when a list was locked, and standard error must name that list
            // after the old-path message.
            EXPECT_EQ(r.status, locked.isEmpty() ? 0 : 1) << r.err.toStdString();
            if (!locked.isEmpty()) {
                EXPECT_TRUE(r.err.contains(QStringLiteral("nomme encore l'ancien chemin :\n") + locked)) << r.err.toStdString();
                EXPECT_EQ(readFile(locked), lockedBefore);
            }
            // Each unlocked list is compared byte for byte with one built from the new paths, so a
            // repeated line or a temporary name fails the test.
            if (locked != lists[1]) {
                EXPECT_EQ(readFile(lists[1]), rock(after));
            }
            if (locked != lists[2]) {
                EXPECT_EQ(readFile(lists[2]), calme(after));
            }
            if (locked != lists[3]) {
                EXPECT_EQ(readFile(enc), nowPlaying(after));
            }
        }
    }
}

} // namespace
