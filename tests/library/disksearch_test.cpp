/*
 * Tests the library's disk search and what is built on it: wildcard matching of file names,
 * parsing of a mount table into entries, the choice of fixed-disk and per-user search roots, the
 * forbidden-directory rule, the DiskSearch walker itself, discovery and automatic configuration of
 * media directories, the missing-file commands on a MediaList, the scan review, and the directory
 * tree model. The DiskSearchTest fixture resets the shared configuration around each test and
 * clears the process-wide root overrides afterwards, so no test sees another's settings. The
 * fixture's FakeServices member records message boxes, beeps and dialog answers, and the tests
 * read them through fakes.prompter. Trees are built in fresh directories and compared by the part
 * of each path under their root.
 */
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "library/worktable.h"
#include "library/dirtree.h"
#include "library/disksearch.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/missingfiles.h"
#include "library/scandirs.h"
#include "library/wildcard.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QMap>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {

// The path comes back with symlinks resolved and a trailing slash, so that root + "sub/" compares
// equal with the paths the search hands to its callback and puts in its results.
QString canonical(const QString &dir) { return QFileInfo(dir).canonicalFilePath() + u'/'; }

// The part of each path under `root`, for short expectations.
QStringList under(const QString &root, const QStringList &paths)
{
    // A path outside root is kept whole, so an unexpected result shows up in full when an
    // expectation fails; for root "/t/r/", "/t/r/a/1.mp3" gives "a/1.mp3".
    QStringList out;
    for (const QString &p : paths)
        out << (p.startsWith(root) ? p.mid(root.size()) : p);
    return out;
}

class DiskSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SafeConfig is set true here because addDiscoveredMediaDirectories adds nothing while it
        // is false, as the discovery test checks.
        config().resetDefaults();
        config().set(u"SafeConfig", true);
    }
    void TearDown() override
    {
        // The overrides are set through global setters, so one test's roots would otherwise stay
        // in force for the next.
        setFixedDiskRootsOverride(std::nullopt);
        setUserSearchRootsOverride(std::nullopt);
        config().resetDefaults();
    }
    test::FakeServices fakes;
};

} // namespace

// The table also pins down these rules: matching ignores case, including accented letters ("ÉTÉ.*"
// matches "été.flac") and inside a negated set. An empty pattern matches nothing. A "-" first or
// last in a set, a "!" not first, a "*" inside brackets and an unclosed "[" are all literal.
TEST(Wildcard, Table)
{
    struct {
        const char *name, *pattern;
        bool match;
    } cases[] = {
        {"Song.MP3", "*.mp3", true},        {"song.mp3x", "*.mp3", false},   {"mp3", "*.mp3", false},
        {"a.b.mp3", "*.b.*", true},         {"x", "*", true},                {"x", "", false},
        {"abc", "a?c", true},               {"ac", "a?c", false},            {"abbc", "a?c", false},
        {"Track07.mp3", "Track##.mp3", true}, {"Track7a.mp3", "Track##.mp3", false},
        {"Track٣٣.mp3", "Track##.mp3", false}, // "#" is an ASCII digit only
        {"b.wav", "[abc].wav", true},       {"B.WAV", "[abc].wav", true},    {"d.wav", "[abc].wav", false},
        {"d.wav", "[!abc].wav", true},      {"a.wav", "[!abc].wav", false},  {"A.wav", "[!abc].wav", false},
        {"m.ogg", "[a-z].ogg", true},       {"M.ogg", "[a-z].ogg", true},    {"5.ogg", "[a-z].ogg", false},
        {"5.ogg", "[!a-z].ogg", true},      {"-.ogg", "[a-].ogg", true},     {"-.ogg", "[-a].ogg", true},
        {"!.ogg", "[a!].ogg", true},        {"[.ogg", "[.ogg", true},        {"x.ogg", "[]x.ogg", true},
        {"été.flac", "ÉTÉ.*", true},        {"été.flac", "[é]t[!a]*", true}, {"aXbXc", "*X*X*", true},
        {"aXb", "*X*X*", false},            {"abc", "***c", true},           {"a*c", "a[*]c", true},
    };
    // The name and pattern are streamed into the failure message so a failing row can be found in
    // the table.
    for (const auto &c : cases)
        EXPECT_EQ(matchWildcard(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(Wildcard, ManyStarsOnALongNameEnd)
{
    // Backtracking to the last star only: a pattern that cannot match ends after name x pattern steps.
    const QString name = QString(20000, u'a');
    // The name holds no "b", so every attempt fails; with a bound of name × pattern steps that is
    // about 20000 × 18 = 360000 steps for this 18-character pattern.
    EXPECT_FALSE(matchWildcard(name, QStringLiteral("*a*a*a*a*a*a*a*a*b")));
    EXPECT_TRUE(matchWildcard(name + u'b', QStringLiteral("*a*a*a*a*a*a*a*a*b")));
}

TEST(Wildcard, FileNamePartOfAPattern)
{
    // Surrounding spaces are trimmed and only the text after the last "/" is kept, with its case
    // as written.
    EXPECT_EQ(patternFileNamePart(QStringLiteral("  *.mp3 ")), QStringLiteral("*.mp3"));
    EXPECT_EQ(patternFileNamePart(QStringLiteral("/*.Ogg")), QStringLiteral("*.Ogg"));
    EXPECT_EQ(patternFileNamePart(QStringLiteral("Musique/Rock/*.flac")), QStringLiteral("*.flac"));
}

TEST(MountTable, ParsesLinesWithEscapesAndOptionalFields)
{
    // Each line follows the kernel's mountinfo layout: id, parent, major:minor, root, mount point,
    // options, optional fields up to "-", then type, source and super options, with a space
    // written as "\040".
    const QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "23 22 0:5 / /proc rw - proc proc rw\n"
                            "24 22 8:2 /music /mnt/Ma\\040Musique rw shared:2 master:3 - xfs /dev/sda2 rw\n"
                            "garbage line\n"
                            "25 22 x:y / /bad rw - ext4 /dev/sdz rw\n"
                            "26 22 8:3 / /no-dash rw ext4 /dev/sdc rw\n";
    const QList<MountEntry> m = parseMountInfo(text);
    // Three lines are dropped: "garbage line" has too few fields, "x:y" is not a numeric device,
    // and the last line has no "-" separator.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(m[0].fsType, QStringLiteral("ext4"));
    EXPECT_EQ(m[0].major, 8u);
    EXPECT_EQ(m[1].fsType, QStringLiteral("proc"));
    EXPECT_EQ(m[2].mountPoint, QStringLiteral("/mnt/Ma Musique"));
    EXPECT_EQ(m[2].root, QStringLiteral("/music"));
    EXPECT_EQ(m[2].fsType, QStringLiteral("xfs"));
    EXPECT_EQ(m[2].source, QStringLiteral("/dev/sda2"));
}

TEST_F(DiskSearchTest, FixedDisksAreTheLocalFileSystemsOncePerDevice)
{
    // The volume service reports /media/usb as removable, so that vfat mount is left out even
    // though it sits on a block device.
    fakes.volumes.byPrefix.insert(QStringLiteral("/media/usb"), DriveKind::Removable);
    const QByteArray text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                            "2 1 0:20 / /proc rw - proc proc rw\n"
                            "3 1 0:21 / /sys rw - sysfs sysfs rw\n"
                            "4 1 0:22 / /run rw - tmpfs tmpfs rw\n"
                            "5 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                            "6 1 8:2 /srv /srv/copie rw - ext4 /dev/sda2 rw\n" // the same device again
                            "7 1 8:3 / /boot rw - ext4 /dev/sda3 rw\n"
                            "8 1 0:40 / /mnt/nas rw - nfs4 nas:/vol rw\n"
                            "9 1 11:0 / /media/cd rw - iso9660 /dev/sr0 ro\n"
                            "10 1 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                            "11 1 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                            "12 1 0:23 / /tmp rw - tmpfs tmpfs rw\n"
                            "13 1 8:4 / /data rw - btrfs /dev/sda4 rw\n";
    const QStringList roots = fixedDiskRootsOf(parseMountInfo(text), forbiddenDirectories());
    // Left out: proc, sysfs and network mounts, the CD, the squashfs loop, /run and /boot (both
    // forbidden), and /srv/copie, which repeats device 8:2 already kept as /home. tmpfs is kept at
    // /tmp. The list is in path order, not mount order.
    EXPECT_EQ(roots, (QStringList{"/", "/data/", "/home/", "/tmp/"}));
}

TEST(UserSearchRoots, TheHomeAndTheMediaTheUserOwnsNeverTmpTheSystemOrOtherHomes)
{
    // ana (uid 1000) on a machine where bob (1001) has a home on its own disk and /tmp holds a stray file.
    const QByteArray text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                            "2 1 0:20 / /proc rw - proc proc rw\n"
                            "3 1 0:21 / /sys rw - sysfs sysfs rw\n"
                            "4 1 0:22 / /run rw - tmpfs tmpfs rw\n"
                            "5 1 0:23 / /tmp rw - tmpfs tmpfs rw\n"
                            "6 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                            "7 1 8:3 / /home/bob rw - ext4 /dev/sda3 rw\n"
                            "8 1 8:17 / /run/media/ana/CLE\\040USB rw - vfat /dev/sdb1 rw\n"
                            "9 1 8:33 / /media/ana/Disque rw - ext4 /dev/sdc1 rw\n"
                            "10 1 8:49 / /media/bob/Photos rw - ext4 /dev/sdd1 rw\n"
                            "11 1 8:4 / /data rw - btrfs /dev/sda4 rw\n"
                            "12 1 8:5 / /srv/ana rw - ext4 /dev/sda5 rw\n"
                            "13 1 0:40 / /home/ana/nas rw - nfs4 nas:/vol rw\n"
                            "14 1 8:6 / /home/ana/Musique rw - ext4 /dev/sda6 rw\n"
                            "15 1 8:7 / /tmp/cle rw - vfat /dev/sde1 rw\n"
                            "16 1 8:8 / /var/tmp/x rw - ext4 /dev/sda8 rw\n"
                            "17 1 8:9 / /run/user/1000/doc rw - ext4 /dev/sda9 rw\n";
    // Who owns each mount point: ana owns /srv/ana, /tmp/cle and /run/user/1000/doc, nothing else.
    const QMap<QString, qint64> owners{{"/srv/ana", 1000}, {"/tmp/cle", 1000}, {"/run/user/1000/doc", 1000},
                                       {"/data", 0},       {"/home/bob", 1001}, {"/media/bob/Photos", 1001}};
    // Any path not listed counts as owned by uid 0.
    const auto ownerOf = [&](const QString &p) { return owners.value(p, 0); };
    const QStringList forbidden{"/proc/", "/sys/", "/dev/", "/run/", "/boot/", "/usr/", "/etc/", "/home/bob/"};
    const QList<MountEntry> mounts = parseMountInfo(text);
    // ana's home comes first, followed by a disk mounted inside it and her media places under
    // /media/ana and /run/media/ana (kept despite /run/ and owner 0). /srv/ana is kept because she
    // owns it. Dropped: her /tmp/cle and /run/user/1000/doc, though she owns them; the NFS mount
    // in her home; /data; and everything of bob's.
    EXPECT_EQ(userSearchRootsOf(mounts, QStringLiteral("/home/ana"), QStringLiteral("ana"), 1000, forbidden, ownerOf),
              (QStringList{"/home/ana/", "/home/ana/Musique/", "/media/ana/Disque/", "/run/media/ana/CLE USB/", "/srv/ana/"}));
    // The administrator owns every mount point here: only his home and his media places count.
    const auto rootOwnsAll = [](const QString &) { return qint64(0); };
    // uid 0 owns every mount point here, yet ownership alone adds nothing for him, and he has no
    // media place.
    EXPECT_EQ(userSearchRootsOf(mounts, QStringLiteral("/root"), QStringLiteral("root"), 0, forbidden, rootOwnsAll),
              QStringList{"/root/"});
    // Without a mount table the home alone; a home that is "/" is no place of its own.
    EXPECT_EQ(userSearchRootsOf({}, QStringLiteral("/home/ana/"), QStringLiteral("ana"), 1000, forbidden, ownerOf),
              QStringList{"/home/ana/"});
    EXPECT_EQ(userSearchRootsOf({}, QStringLiteral("/"), QStringLiteral("ana"), 1000, forbidden, ownerOf), QStringList());
}

TEST(ForbiddenDirectories, SystemPlacesAndOtherHomes)
{
    const QStringList f = forbiddenDirectories();
    for (const char *d : {"/proc/", "/sys/", "/dev/", "/run/", "/boot/", "/usr/", "/etc/"})
        EXPECT_TRUE(f.contains(QString::fromLatin1(d))) << d;
    EXPECT_FALSE(f.contains(QStringLiteral("/")));
    // The user's own home must never fall under the rule, or no search could reach it.
    EXPECT_FALSE(isForbiddenDirectory(QDir::homePath(), f));
    struct {
        const char *dir;
        bool forbidden;
    } cases[] = {{"/proc", true}, {"/proc/1/", true}, {"/procedure/", false}, {"/usr/share/music", true},
                 {"/usrx/", false}, {"/", false}, {"/home/", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isForbiddenDirectory(QString::fromLatin1(c.dir), f), c.forbidden) << c.dir;
    // Any list works, and anything below an entry is refused too.
    EXPECT_TRUE(isForbiddenDirectory(QStringLiteral("/a/b/c/"), {QStringLiteral("/a/b/")}));
}

TEST_F(DiskSearchTest, HostileTreeNoLinkFollowedNoHang)
{
    const QString root = canonical(freshDir(QStringLiteral("hostile")));
    const QString outside = canonical(freshDir(QStringLiteral("outside")));
    writeFile(outside + "elsewhere.mp3", "x");
    writeFile(root + "b.mp3", "x");
    writeFile(root + "A.MP3", "x");
    writeFile(root + "notes.txt", "x");
    writeFile(root + ".hidden.mp3", "x");
    writeFile(root + ".cache/inside.mp3", "x");
    writeFile(root + "sub/c.mp3", "x");
    writeFile(root + "sub/deeper/d.mp3", "x");
    writeFile(root + "locked/e.mp3", "x");
    writeFile(root + "vanishing/f.mp3", "x");
    // A link back to the root; following it would walk the tree forever.
    ASSERT_EQ(::symlink("..", QFile::encodeName(root + "sub/loop").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(root + "toOutside").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "elsewhere.mp3").constData(),
                        QFile::encodeName(root + "link.mp3").constData()), 0);
    // A FIFO whose name matches the pattern; opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.mp3").constData(), 0644), 0);
    // With mode 000 an ordinary user cannot read "locked", while root still can.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "locked").constData(), 0), 0);
    const QString many = root + "many/";
    QDir().mkpath(many);
    // A directory of 20000 entries, all of which must be returned.
    for (int i = 0; i < 20000; ++i) {
        QFile f(many + QStringLiteral("t%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QStringList entered;
    DiskSearch search({QStringLiteral("*.mp3")});
    search.setForbidden({});
    // The callback gets each directory just before it is read; returning true lets the search
    // continue.
    search.setCallback([&](const DiskSearchProgress &p) {
        entered << p.directory;
        // A directory that goes away after its parent was read (it comes after "sub"): opening it fails,
        // the search goes on. This holds as root too, unlike the mode 000 of "locked".
        if (p.directory == root + "sub/")
            QDir(root + "vanishing").removeRecursively();
        return true;
    }, 0);
    EXPECT_TRUE(search.search(root));
    ::chmod(QFile::encodeName(root + "locked").constData(), 0755);

    const QStringList found = search.files();
    // The four are A.MP3 (matched without case), b.mp3, sub/c.mp3 and sub/deeper/d.mp3.
    // vanishing/f.mp3 never counts because its directory is deleted first.
    ASSERT_EQ(found.count(), 20000 + 4 + (::geteuid() == 0 ? 1 : 0)); // root reads a directory of mode 000
    const QStringList head = under(root, found.mid(0, 2));
    EXPECT_EQ(head, (QStringList{"A.MP3", "b.mp3"})); // a directory's files come before its subdirectories
    EXPECT_FALSE(found.contains(root + ".hidden.mp3"));
    EXPECT_FALSE(found.contains(root + ".cache/inside.mp3"));
    EXPECT_FALSE(found.contains(root + "pipe.mp3"));
    EXPECT_FALSE(found.contains(root + "link.mp3"));
    EXPECT_FALSE(found.contains(root + "toOutside/elsewhere.mp3"));
    EXPECT_TRUE(found.contains(root + "sub/deeper/d.mp3"));
    EXPECT_EQ(found.filter(QStringLiteral("/sub/loop")).size(), 0);
    EXPECT_EQ(found.filter(QStringLiteral("/many/t")).size(), 20000);
    // At least one, because "locked" adds a second unreadable directory for a user who is not
    // root.
    EXPECT_GE(search.directoriesUnreadable(), 1); // "vanishing"
    // Progress came for each directory walked, the link's targets never among them.
    EXPECT_TRUE(entered.contains(root + "sub/deeper/"));
    EXPECT_TRUE(entered.contains(many));
    EXPECT_FALSE(entered.contains(root + "toOutside/"));
    EXPECT_FALSE(entered.contains(root + "sub/loop/"));
    EXPECT_FALSE(search.stopped());
}

TEST_F(DiskSearchTest, TheCallbackStopsTheWholeSearch)
{
    const QString root = canonical(freshDir(QStringLiteral("stop")));
    for (int d = 0; d < 10; ++d)
        for (int f = 0; f < 3; ++f)
            writeFile(root + QStringLiteral("d%1/f%2.mp3").arg(d).arg(f), "x");
    int calls = 0;
    DiskSearch search({QStringLiteral("*.mp3"), QStringLiteral("*.ogg")});
    search.setForbidden({});
    // The first three calls return true and the fourth returns false.
    search.setCallback([&](const DiskSearchProgress &) { return ++calls < 4; }, 0);
    EXPECT_FALSE(search.search(root));
    EXPECT_TRUE(search.stopped());
    EXPECT_EQ(calls, 4);
    // The root and two subdirectories were read; what they held stays.
    EXPECT_EQ(search.files().size(), 6);
    // Another root is not started once stopped.
    EXPECT_FALSE(search.search(root));
    EXPECT_EQ(calls, 4);
}

TEST_F(DiskSearchTest, ResultsGoPatternAfterPatternEachBoundDirectoriesNot)
{
    const QString root = canonical(freshDir(QStringLiteral("order")));
    for (const char *f : {"a/1.mp3", "a/2.mp3", "a/3.mp3", "b/x.ogg", "c/4.mp3", "c/y.ogg", "c/both.mp3.ogg"})
        writeFile(root + QString::fromLatin1(f), "x");
    // The empty pattern matches nothing, and a file matching an earlier pattern is not listed
    // again under a later one.
    DiskSearch search(QStringList{QStringLiteral("*.ogg"), QStringLiteral(""), QStringLiteral("*.mp3*")});
    search.setForbidden({});
    search.setMaxFilesPerPattern(2);
    ASSERT_TRUE(search.search(root));
    // "*.ogg" goes first and is cut at two, so c/y.ogg is dropped. "*.mp3*" then skips
    // c/both.mp3.ogg, already taken, and is cut at a/2.mp3, leaving out a/3.mp3 and c/4.mp3.
    EXPECT_EQ(under(root, search.files()), (QStringList{"b/x.ogg", "c/both.mp3.ogg", "a/1.mp3", "a/2.mp3"}));
    // The directories follow the order in which their first file appears in files(), not the order
    // of the walk.
    EXPECT_EQ(under(root, search.directories()), (QStringList{"b/", "c/", "a/"}));
    // Each parent directory is listed once, at its first appearance; "c/" and "C/" stay distinct.
    EXPECT_EQ(under(root, collectDirectories({root + "c/1", root + "a/2", root + "c/3", root + "C/4"})),
              (QStringList{"c/", "a/", "C/"})); // never compared without case
}

TEST_F(DiskSearchTest, NonRecursiveSearchStaysInItsDirectory)
{
    const QString root = canonical(freshDir(QStringLiteral("flat")));
    writeFile(root + "top.mp3", "x");
    writeFile(root + "sub/deep.mp3", "x");
    DiskSearch search({QStringLiteral("*.mp3")});
    search.setForbidden({});
    // The second argument false keeps the search from entering subdirectories.
    ASSERT_TRUE(search.search(root, false));
    EXPECT_EQ(under(root, search.files()), QStringList{"top.mp3"});
}

TEST_F(DiskSearchTest, ForbiddenDirectoriesAreNeverEntered)
{
    const QString root = canonical(freshDir(QStringLiteral("forbid")));
    writeFile(root + "ok/a.mp3", "x");
    writeFile(root + "other-home/b.mp3", "x");
    DiskSearch search({QStringLiteral("*.mp3")});
    search.setForbidden({root + "other-home/"});
    ASSERT_TRUE(search.search(root));
    EXPECT_EQ(under(root, search.files()), QStringList{"ok/a.mp3"});
    // Nor walked when asked to start there.
    EXPECT_FALSE(search.search(root + "other-home"));
    EXPECT_EQ(under(root, search.files()), QStringList{"ok/a.mp3"});
}

TEST_F(DiskSearchTest, DiscoveryAddsEveryDirectoryQuietlyWithoutTheFileBound)
{
    // More files than a list may hold come first: the directory after them is discovered all the same.
    const QString disk1 = canonical(freshDir(QStringLiteral("disk1")));
    const QString disk2 = canonical(freshDir(QStringLiteral("disk2")));
    QDir().mkpath(disk1 + "a");
    // maxMediaFiles() + 5 files exceed the limit of one list, yet directory "a/" must still be
    // found.
    for (int i = 0; i < maxMediaFiles() + 5; ++i) {
        QFile f(disk1 + QStringLiteral("a/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    writeFile(disk1 + "b/last.mp3", "x");
    writeFile(disk2 + "Rock/a.ogg", "x");
    writeFile(disk2 + "Rock/b.mp3", "x");
    writeFile(disk2 + "Jazz/c.ogg", "x");
    setUserSearchRootsOverride(QStringList{disk1, disk2});
    // Patterns are separated by ";".
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3;*.ogg"));
    config().set(u"Media_Path", QStringList{disk1 + "b/"});

    bool stopped = true;
    // Every directory holding a match is returned, including b/, which is already configured;
    // disk1's directories come before disk2's.
    EXPECT_EQ(discoverMediaDirectories(config().text(u"Media_File_Filter"), {}, &stopped),
              (QStringList{disk1 + "a/", disk1 + "b/", disk2 + "Rock/", disk2 + "Jazz/"}));
    EXPECT_FALSE(stopped);

    config().set(u"SafeConfig", false);
    // With SafeConfig false nothing is added and the one configured directory stays.
    EXPECT_EQ(addDiscoveredMediaDirectories(), 0);
    EXPECT_EQ(mediaDirectories().size(), 1);

    config().set(u"SafeConfig", true);
    EXPECT_EQ(addDiscoveredMediaDirectories(), 3);
    // Three are added after the existing b/, which keeps its place; no message box is shown.
    EXPECT_EQ(mediaDirectories(), (QStringList{disk1 + "b/", disk1 + "a/", disk2 + "Rock/", disk2 + "Jazz/"}));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(DiskSearchTest, AutomaticConfigurationTakesTheParentOfAlbumDirectories)
{
    const QString disk = canonical(freshDir(QStringLiteral("autocfg")));
    // Each album directory holds a track plus an .ini and an .m3u named after it.
    for (const char *album : {"Artiste - Album", "Artiste - Autre"}) {
        const QString dir = disk + "Musique/" + QString::fromUtf8(album) + u'/';
        writeFile(dir + "01.mp3", "x");
        writeFile(dir + QString::fromUtf8(album) + ".ini", "numtracks=0\r\n");
        writeFile(dir + QString::fromUtf8(album) + ".m3u", "");
    }
    writeFile(disk + "Musique/vrac.mp3", "x");
    writeFile(disk + "Podcasts/p.mp3", "x");
    setUserSearchRootsOverride(QStringList{disk});
    appDirs().userCfgDir = canonical(freshDir(QStringLiteral("cfg")));
    setOpenProfileName(DefaultProfileName);
    config().set(u"Media_View_Path", 1);
    config().set(u"Media_Path", QStringList{QStringLiteral("/ancien/")});

    // The album directories give way to their parent, "Musique/", and the loose file in
    // "Podcasts/" brings that directory in. The old "/ancien/" entry is replaced, not kept.
    const AutoConfigResult r = automaticConfigurationByDiskSearch();
    EXPECT_EQ(r.outcome, AutoConfigResult::Outcome::Done);
    EXPECT_EQ(mediaDirectories(), (QStringList{disk + "Musique/", disk + "Podcasts/"}));
    EXPECT_EQ(currentMediaDirectory(), disk + "Musique/");
    // The configuration is saved under the user configuration directory set above.
    EXPECT_TRUE(QFileInfo::exists(appDirs().userCfgDir + "Auralith.cfg"));

    // A search that finds nothing, or is stopped, leaves the directories as they are.
    setUserSearchRootsOverride(QStringList{canonical(freshDir(QStringLiteral("empty")))});
    // A root with no media leaves the directories found before.
    EXPECT_EQ(automaticConfigurationByDiskSearch().outcome, AutoConfigResult::Outcome::NothingFound);
    setUserSearchRootsOverride(QStringList{disk});
    // A callback that refuses the first directory stops the whole search.
    EXPECT_EQ(automaticConfigurationByDiskSearch([](const DiskSearchProgress &) { return false; }).outcome,
              AutoConfigResult::Outcome::Stopped);
    EXPECT_EQ(mediaDirectories(), (QStringList{disk + "Musique/", disk + "Podcasts/"}));
}

TEST_F(DiskSearchTest, MissingFilesFoundAndErased)
{
    const QString dir = canonical(freshDir(QStringLiteral("missing")));
    const QString a = writeFile(dir + "a.mp3", "x"), b = writeFile(dir + "b.mp3", "x"), c = writeFile(dir + "c.mp3", "x");
    MediaList list;
    // The layout is built before any line is added, as in every test that fills a MediaList.
    list.buildLayout();
    for (const QString &p : {a, b, c})
        list.addLine(p);

    struct Case {
        QStringList gone;
        int found;
        QString findBox;
    } finds[] = {
        {{}, 0, QStringLiteral("Procédure : Recherche de fichier média inexistant\nTous ces fichiers sont présents.")},
        {{b}, 1, QString()},
    };
    // The cases run in order and deleted files stay deleted, so the second case starts from all
    // three present.
    for (const Case &k : finds) {
        for (const QString &g : k.gone)
            QFile::remove(g);
        fakes.prompter.boxes.clear();
        EXPECT_EQ(findMissingFiles(list), k.found);
        if (k.findBox.isEmpty()) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            // After a find, the list holds only the missing paths, here b, and its list mode
            // becomes "/1".
            EXPECT_EQ(list.paths(), QStringList{b});
            EXPECT_EQ(list.listMode(), QStringLiteral("/1"));
        } else {
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
            EXPECT_EQ(fakes.prompter.last().text, k.findBox);
        }
    }

    // Erase: every file missing removes nothing; some missing go; none missing says so.
    list.clear();
    list.addLine(b);
    fakes.prompter.boxes.clear();
    // b is the only line and it is missing; the erase refuses to empty the list and says so under
    // a cancelled-operation title.
    EXPECT_EQ(eraseMissingFiles(list), 0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Effacer fichiers inexistants de la liste\n\nTous les fichiers de la liste sont inexistant !"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    list.addLine(a);
    list.addLine(c);
    // a and c exist, so only b goes and the count is reported.
    EXPECT_EQ(eraseMissingFiles(list), 1);
    EXPECT_EQ(list.paths(), (QStringList{a, c}));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("1 fichier(s) ont été supprimé(s) de la liste."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Effacer fichiers inexistants de la liste"));
    // A second erase finds nothing to remove and shows a box of its own.
    EXPECT_EQ(eraseMissingFiles(list), 0);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Aucun fichier n'a été supprimé de la liste.\n(Tous les fichiers sont existants)"));
}

TEST_F(DiskSearchTest, ReviewAddsCancelsAndNeverLoopsOnARefusal)
{
    const QString root = canonical(freshDir(QStringLiteral("review")));
    for (const char *f : {"one/a.mp3", "two/b.mp3", "three/c.mp3", "Artiste - Album/d.mp3",
                          "Artiste - Album/Artiste - Album.ini", "Artiste - Album/Artiste - Album.m3u"})
        writeFile(root + QString::fromLatin1(f), "x");
    config().set(u"Media_View_Path", 1);
    config().set(u"Media_Path", QStringList{root + "one/"});
    // Dropped: one/ (already configured), "two" without its slash (the same as two/), and the
    // album directory with its .ini and .m3u. gone/ is kept though it does not exist.
    const QStringList candidates = scanCandidates(
        {root + "one/", root + "two/", root + "two", root + "gone/", root + "Artiste - Album/", root + "three/"});
    EXPECT_EQ(under(root, candidates), (QStringList{"two/", "gone/", "three/"}));

    ScanDirsReview review(candidates);
    // The count reads "trouvé(s)" before any action and "restant(s)" after one.
    EXPECT_EQ(review.countText(), QStringLiteral("3 répertoire(s) trouvé(s)"));
    EXPECT_EQ(review.shownDirectory(), root + "two/");
    EXPECT_EQ(review.filesOfShown(), QStringList{root + "two/b.mp3"});
    EXPECT_TRUE(review.addShown());
    EXPECT_EQ(review.countText(), QStringLiteral("2 répertoire(s) restant(s)"));
    EXPECT_EQ(review.shownDirectory(), root + "gone/");
    // "gone" no longer exists: refused with its box and a beep, it stays; "three" is added.
    EXPECT_EQ(review.addAll(), 1);
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(under(root, review.candidates()), QStringList{"gone/"});
    EXPECT_EQ(under(root, mediaDirectories()), (QStringList{"one/", "two/", "three/"}));
    // Cancelling undoes every addition of this review, two/ and three/ alike.
    review.cancel();
    EXPECT_EQ(under(root, mediaDirectories()), QStringList{"one/"});

    ScanDirsReview last({root + "three/"});
    EXPECT_TRUE(last.addShown());
    // Once nothing is left there is nothing to add, and the shown file count reads "0 chanson".
    EXPECT_FALSE(last.canAdd());
    EXPECT_EQ(last.filesCountText(), QStringLiteral("0 chanson"));
}

TEST(DirTree, FoldersFilledOnOpeningHiddenIncludedEmptyOnesLoseTheirButton)
{
    const QString root = canonical(freshDir(QStringLiteral("tree")));
    for (const char *d : {"10", "2", "b", "A", ".cachée", "vide"})
        QDir().mkpath(root + QString::fromUtf8(d));
    writeFile(root + "fichier.mp3", "x");
    ASSERT_EQ(::symlink(QFile::encodeName(root + "b").constData(), QFile::encodeName(root + "lien").constData()), 0);
    // Hidden folders and a link to a folder are listed, and the plain file is not. The order is
    // natural ("2" before "10") and ignores case ("A" before "b").
    EXPECT_EQ(DirTreeModel::subfolders(root), (QStringList{".cachée", "2", "10", "A", "b", "lien", "vide"}));

    DirTreeModel model;
    // Each top entry pairs a shown label with its path.
    model.buildWith({{QStringLiteral("Dossier personnel"), root}, {QStringLiteral("/"), QStringLiteral("/")}});
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(model.pathOf(top), root);
    EXPECT_TRUE(model.hasChildren(top));
    EXPECT_TRUE(model.canFetchMore(top));
    // Children are loaded lazily: none are counted until fetchMore enumerates them.
    EXPECT_EQ(model.rowCount(top), 0);
    model.fetchMore(top);
    EXPECT_FALSE(model.canFetchMore(top));
    ASSERT_EQ(model.rowCount(top), 7);
    const QModelIndex empty = model.index(6, 0, top);
    EXPECT_EQ(model.data(empty).toString(), QStringLiteral("vide"));
    EXPECT_EQ(model.pathOf(empty), root + "vide/");
    EXPECT_EQ(model.parent(empty), top);
    // An unread folder still shows an expand button; fill() reads it, returns true the first time,
    // and an empty folder then loses the button.
    EXPECT_TRUE(model.hasChildren(empty));
    EXPECT_TRUE(model.fill(empty));
    EXPECT_FALSE(model.hasChildren(empty));
    EXPECT_FALSE(model.fill(empty)); // no second enumeration

    // The home comes first and "/" appears once, though the root mount is listed twice; /proc and
    // /dev/shm give no entry.
    const auto tops = DirTreeModel::machineTops(
        parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 0:4 / /proc rw - proc proc rw\n"
                       "3 1 0:5 / /dev/shm rw - tmpfs tmpfs rw\n4 1 8:1 / / rw - ext4 /dev/sda1 rw\n"),
        root);
    ASSERT_EQ(tops.size(), 2);
    EXPECT_EQ(tops[0].second, root);
    EXPECT_EQ(tops[1].second, QStringLiteral("/"));
}
