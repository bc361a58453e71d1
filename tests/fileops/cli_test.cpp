// auralith-cli copy, move, rename and trash run as a user would, in a home whose profile grants the
// rights: each operation and its follow-up in the profile's playlists, now-playing file and saved
// branches, and each refusal (same file, name taken, "../" in a new name, no right even to copy, read-only target,
// a source gone from a batch) with its French message, status 1 and every file as it was.
#include "fileops/fileopshome.h"
#include "support/immutable.h"
#include "support/qtprint.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace au::test;

namespace {

// Each test runs the command-line tool through runFileOps in a separate process and then reads the
// files it left. The fixture builds the home those runs work in. Tests that loop call SetUp again,
// so every run starts from the same files.
class FileOpsCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes from makeFileOpsHome, and the follow-up checks read its playlists and
        // config directories. media and dest are built under it, each ending with '/', so the
        // paths below are joined without a separator.
        h = makeFileOpsHome();
        media = h.home + QStringLiteral("/Musique/");
        dest = h.home + QStringLiteral("/Dest/");
        QDir().mkpath(media);
        QDir().mkpath(dest);
        writeFile(media + QStringLiteral("a.mp3"), "AAAA");
        writeFile(media + QStringLiteral("c.mp3"), "CCCC");
        writeFile(media + QStringLiteral("other.mp3"), "OOOO");
        // Rock.m3u names a.mp3 and then other.mp3, so a rename or move of a.mp3 changes only its
        // first entry.
        writeFile(h.playlists + QStringLiteral("Rock.m3u"), playlist(QStringLiteral("a.mp3")));
        // Calme.m3u never names a.mp3, so the rename and move checks expect it unchanged byte for
        // byte.
        writeFile(h.playlists + QStringLiteral("Calme.m3u"), "# rien\r\n" + media.toUtf8() + "other.mp3\r\n");
        writeFile(h.config + QStringLiteral("Auralith.enc"), nowPlayingOf(QStringLiteral("a.mp3")));
        // TypeTagFile is 1 here and stale() looks for TypeTagFile=-2, so a run that carried out
        // its follow-up shows as this file being rewritten.
        writeFile(h.config + QStringLiteral("Auralith.tv1"), "[Config]\r\nVersion=1\r\nTypeTagFile=1\r\n\r\n[Artist]\r\nX\r\n\r\n[Album]\r\nY\r\n");
    }

    // The playlist and the now-playing file as they read with `name` in place of a.mp3.
    QByteArray playlist(const QString &name) const
    {
        // Lines end in CRLF and hold absolute paths. With name "b.mp3" the first entry reads media
        // + "b.mp3" and the second stays media + "other.mp3".
        return "# liste\r\n" + media.toUtf8() + name.toUtf8() + "\r\n" + media.toUtf8() + "other.mp3\r\n";
    }
    QByteArray nowPlaying(const QString &entry) const
    {
        // Unlike playlist(), this takes a full path. The entry appears twice, quoted: once before
        // other.mp3 and once after the "-------" separator and the line "1". A follow-up must
        // rewrite both to match.
        const QByteArray e = entry.toUtf8();
        return "2,1\r\n\"" + e + "\"\r\n\"" + media.toUtf8() + "other.mp3\"\r\n\"-------\"\r\n1\r\n\"" + e
               + "\"\r\n\"/0\"\r\n\"\",\"\"\r\n";
    }
    // Shorthand for an entry under the media directory; a move elsewhere is built with nowPlaying
    // and the full new path.
    QByteArray nowPlayingOf(const QString &name) const { return nowPlaying(media + name); }

    // Every file under the home but the logs, with its content.
    std::map<QString, QByteArray> snapshot() const
    {
        // Reads only the regular files of the four directories, hidden ones included, keyed by
        // full path. Comparing two snapshots shows a file added, removed or changed.
        // Subdirectories such as "absent" are checked apart.
        std::map<QString, QByteArray> files;
        for (const QString &d : {media, dest, h.playlists, h.config})
            for (const QString &n : QDir(d).entryList(QDir::Files | QDir::Hidden))
                files[d + n] = readFile(d + n);
        return files;
    }
    // True once Auralith.tv1 has been rewritten with TypeTagFile=-2, which is how the follow-up of
    // a rename or move is recognised.
    bool stale() const { return readFile(h.config + QStringLiteral("Auralith.tv1")).contains("TypeTagFile=-2\r\n"); }

    FileOpsHome h;
    QString media, dest;
};

TEST_F(FileOpsCliTest, RenameAndMoveCarryTheirFollowUp)
{
    struct Case {
        const char *name;
        QStringList args;
        QString newPath;        // where a.mp3 went
    };
    // The "case only" row renames a.mp3 to A.mp3, names that differ only by letter case, and puts
    // "--" before the paths. Like the other rows, its paths are relative to the home.
    const std::vector<Case> cases = {
        {"rename", {QStringLiteral("rename"), QStringLiteral("Musique/a.mp3"), QStringLiteral("b.mp3")}, QStringLiteral("Musique/b.mp3")},
        {"case only", {QStringLiteral("rename"), QStringLiteral("--"), QStringLiteral("Musique/a.mp3"), QStringLiteral("A.mp3")},
         QStringLiteral("Musique/A.mp3")},
        {"move", {QStringLiteral("move"), QStringLiteral("Musique/a.mp3"), QStringLiteral("Dest")}, QStringLiteral("Dest/a.mp3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the home because the previous case moved a.mp3 away and rewrote the
        // lists.
        SetUp();
        // h.home is passed last, and the cases give their paths relative to it; newPath is joined
        // to h.home below in the same way.
        const ChildRun r = runFileOps(h, c.args, {}, -1, h.home);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QString moved = h.home + u'/' + c.newPath;
        EXPECT_EQ(readFile(moved), "AAAA");
        EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("a.mp3")));
        const QByteArray m = media.toUtf8(), n = moved.toUtf8();
        EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")), "# liste\r\n" + n + "\r\n" + m + "other.mp3\r\n");
        EXPECT_EQ(readFile(h.playlists + QStringLiteral("Calme.m3u")), "# rien\r\n" + m + "other.mp3\r\n");
        EXPECT_EQ(readFile(h.config + QStringLiteral("Auralith.enc")), nowPlaying(moved));
        EXPECT_TRUE(stale());
    }
}

// A list that cannot be rewritten (immutable) after a rename or a move that took place: status 1, the
// file named on standard error and left as it was, every other list brought up to date.
TEST_F(FileOpsCliTest, AFailedFollowUpGivesStatusOneAndNamesTheFile)
{
    // Mounting the tmpfs can fail. Then other.ok is false, and only the cross-file-system runs are
    // skipped.
    TmpfsMount other;
    for (const char *command : {"rename", "move", "move across file systems"}) {
        // Index 4 tells the three commands apart: "rename"[4] is 'm', "move"[4] is the terminating
        // zero, and "move across file systems"[4] is a space.
        const bool acrossFs = command[4] == ' ';
        if (acrossFs && !other.ok)
            continue;
        // lockedList picks which follow-up file is made immutable: 0 is Rock.m3u, 1 is
        // Auralith.enc and 2 is Auralith.tv1. Three commands times three files gives up to nine
        // runs.
        for (int lockedList = 0; lockedList < 3; ++lockedList) {
            SetUp(); // a fresh home for each run
            const QStringList lists = {h.playlists + QStringLiteral("Rock.m3u"), h.config + QStringLiteral("Auralith.enc"),
                                       h.config + QStringLiteral("Auralith.tv1")};
            const QString &locked = lists[lockedList];
            SCOPED_TRACE(std::string(command) + ", " + QFileInfo(locked).fileName().toStdString());
            const QString a = media + QStringLiteral("a.mp3");
            QStringList args{QStringLiteral("move"), a, acrossFs ? other.path : dest};
            QString newPath = acrossFs ? other.path + QStringLiteral("/a.mp3") : dest + QStringLiteral("a.mp3");
            if (command == std::string("rename")) {
                args = {QStringLiteral("rename"), a, QStringLiteral("b.mp3")};
                newPath = media + QStringLiteral("b.mp3");
            }
            // SetUp does not rebuild the tmpfs, so an a.mp3 left there by the previous
            // cross-file-system run would make this move meet a taken name.
            QFile::remove(other.path + QStringLiteral("/a.mp3"));
            // Read before the flag is set, so the check below proves the run left the locked file
            // byte for byte.
            const QByteArray before = readFile(locked);
            ASSERT_TRUE(setImmutable(locked, true));
            const ChildRun r = runFileOps(h, args);
            // The flag is cleared right after the run so that the next SetUp can rewrite this
            // file.
            setImmutable(locked, false);
            EXPECT_EQ(r.status, 1) << r.err.toStdString();
            // The message is followed by a newline and then the full path of the file that still
            // names the old path.
            EXPECT_TRUE(r.err.contains(QStringLiteral("nomme encore l'ancien chemin :\n") + locked)) << r.err.toStdString();
            EXPECT_EQ(readFile(newPath), "AAAA");
            EXPECT_EQ(readFile(locked), before);
            const QByteArray m = media.toUtf8(), n = newPath.toUtf8();
            // Every list but the locked one must show the new path: one failed rewrite does not
            // stop the others.
            if (lockedList != 0) {
                EXPECT_EQ(readFile(lists[0]), "# liste\r\n" + n + "\r\n" + m + "other.mp3\r\n");
            }
            if (lockedList != 1) {
                EXPECT_EQ(readFile(lists[1]), nowPlaying(newPath));
            }
            if (lockedList != 2) {
                EXPECT_TRUE(stale());
            }
        }
    }
}

TEST_F(FileOpsCliTest, PlaylistsStayWithoutThePlaylistRight)
{
    // Going by the two tests that use it, the first flag grants changing media files and the
    // second grants the playlists; here the playlists are withheld.
    writeProfile(h, true, false);
    const ChildRun r = runFileOps(h, {QStringLiteral("rename"), media + QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Rock.m3u keeps a.mp3 while the now-playing file follows the rename, so the playlist right
    // covers only the playlists.
    EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")), playlist(QStringLiteral("a.mp3")));
    EXPECT_EQ(readFile(h.config + QStringLiteral("Auralith.enc")), nowPlayingOf(QStringLiteral("b.mp3")));
}

TEST_F(FileOpsCliTest, RefusalsSayWhyAndChangeNothing)
{
    // Written before the snapshot so that the "name taken" rename finds b.mp3 and the move finds
    // an a.mp3 already in Dest.
    writeFile(media + QStringLiteral("b.mp3"), "BBBB");
    writeFile(dest + QStringLiteral("a.mp3"), "OLD!");
    struct Case {
        const char *name;
        QStringList args;
        const char *message;
    };
    const QString a = media + QStringLiteral("a.mp3");
    const std::vector<Case> cases = {
        {"name taken", {QStringLiteral("rename"), a, QStringLiteral("b.mp3")}, "Erreur n°58: Ce fichier existe déjà"},
        {"same name", {QStringLiteral("rename"), a, QStringLiteral("a.mp3")}, "Les deux fichiers sont identiques !"},
        {"climbing new name", {QStringLiteral("rename"), a, QStringLiteral("../x.mp3")}, "nom de fichier invalide : « ../x.mp3 »"},
        {"a path for a name", {QStringLiteral("rename"), a, QStringLiteral("Dest/x.mp3")}, "nom de fichier invalide"},
        {"missing source", {QStringLiteral("rename"), media + QStringLiteral("z.mp3"), QStringLiteral("y.mp3")}, "fichier inexistant"},
        {"move onto a taken name", {QStringLiteral("move"), a, dest}, "le fichier de destination existe déjà (--ecraser pour le remplacer)"},
        {"copy onto itself", {QStringLiteral("copy"), a, media}, "la source et la destination sont le même fichier"},
        {"copy onto itself, overwriting", {QStringLiteral("copy"), QStringLiteral("--ecraser"), a, media},
         "la source et la destination sont le même fichier"},
        {"move onto itself, overwriting", {QStringLiteral("move"), QStringLiteral("--ecraser"), a, media},
         "la source et la destination sont le même fichier"},
        {"missing directory", {QStringLiteral("copy"), a, h.home + QStringLiteral("/absent")}, "répertoire de destination inexistant"},
        {"trash of a missing file", {QStringLiteral("trash"), media + QStringLiteral("z.mp3")}, "Fichier introuvable"},
    };
    // Taken once, so every refusal must leave this same state. A case that changed anything also
    // makes every later case fail.
    const auto before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun r = runFileOps(h, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(snapshot() == before);
        // x.mp3 in the home is where "../x.mp3" would land from Musique; the copy into "absent"
        // must not create that directory.
        EXPECT_FALSE(QFileInfo::exists(h.home + QStringLiteral("/x.mp3")));
        EXPECT_FALSE(QFileInfo::exists(h.home + QStringLiteral("/absent")));
        EXPECT_FALSE(stale());
    }
}

// The window's copy needs the right to change media files: so does the terminal's.
TEST_F(FileOpsCliTest, WithoutTheRightNoOperationGoesThrough)
{
    // The media right is withheld and the playlist right granted, so each refusal comes from the
    // media right alone.
    writeProfile(h, false, true);
    const QString a = media + QStringLiteral("a.mp3");
    // A plain copy into Dest is refused as well, not only the operations that change the source.
    const QStringList refused[] = {{QStringLiteral("rename"), a, QStringLiteral("b.mp3")},
                                   {QStringLiteral("move"), a, dest},
                                   {QStringLiteral("copy"), QStringLiteral("--ecraser"), a, dest},
                                   {QStringLiteral("copy"), a, dest},
                                   {QStringLiteral("trash"), a}};
    for (const QStringList &args : refused) {
        const ChildRun r = runFileOps(h, args);
        EXPECT_EQ(r.status, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("autorisation non accordée"))) << r.err.toStdString();
    }
    EXPECT_EQ(readFile(a), "AAAA");
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(FileOpsCliTest, ABatchGoesOnPastASourceThatIsGone)
{
    writeFile(dest + QStringLiteral("old.mp3"), "KEEP");
    // gone.mp3 sits between two sources that exist; the batch reports it and goes on to c.mp3.
    const ChildRun r = runFileOps(h, {QStringLiteral("move"), media + QStringLiteral("a.mp3"), media + QStringLiteral("gone.mp3"),
                                      media + QStringLiteral("c.mp3"), dest});
    // Status is 1 even though two of the three moves succeeded.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(media + QStringLiteral("gone.mp3 : Fichier inexistant"))) << r.err.toStdString();
    EXPECT_EQ(readFile(dest + QStringLiteral("a.mp3")), "AAAA");
    EXPECT_EQ(readFile(dest + QStringLiteral("c.mp3")), "CCCC");
    EXPECT_EQ(readFile(dest + QStringLiteral("old.mp3")), "KEEP");
    EXPECT_EQ(QDir(media).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("other.mp3")});
    // The follow-up runs for the moves that took place, so Rock.m3u now names the a.mp3 in Dest.
    EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")),
              "# liste\r\n" + dest.toUtf8() + "a.mp3\r\n" + media.toUtf8() + "other.mp3\r\n");
}

TEST_F(FileOpsCliTest, OverwriteReplacesTheTargetWithTheWholeSource)
{
    writeFile(dest + QStringLiteral("a.mp3"), "OLD!");
    const ChildRun copy = runFileOps(h, {QStringLiteral("copy"), QStringLiteral("--ecraser"), media + QStringLiteral("a.mp3"), dest});
    EXPECT_EQ(copy.status, 0) << copy.err.toStdString();
    EXPECT_EQ(readFile(dest + QStringLiteral("a.mp3")), "AAAA");
    // The source gets new contents so the move's result can be told apart from what the copy left.
    writeFile(media + QStringLiteral("a.mp3"), "NEW!");
    const ChildRun move = runFileOps(h, {QStringLiteral("move"), QStringLiteral("--ecraser"), media + QStringLiteral("a.mp3"), dest});
    EXPECT_EQ(move.status, 0) << move.err.toStdString();
    EXPECT_EQ(readFile(dest + QStringLiteral("a.mp3")), "NEW!");
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("a.mp3")));
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(FileOpsCliTest, TrashGoesToTheDesktopTrash)
{
    const ChildRun r = runFileOps(h, {QStringLiteral("trash"), media + QStringLiteral("a.mp3")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("a.mp3")));
    // The home's desktop trash: the file goes under files/, and a .trashinfo under info/ holds its
    // original path on a Path= line.
    const QString trash = h.home + QStringLiteral("/.local/share/Trash/");
    EXPECT_EQ(readFile(trash + QStringLiteral("files/a.mp3")), "AAAA");
    EXPECT_TRUE(readFile(trash + QStringLiteral("info/a.mp3.trashinfo")).contains("Path=" + QFile::encodeName(media) + "a.mp3"));
}

TEST_F(FileOpsCliTest, AcrossFileSystemsAndOntoAReadOnlyOne)
{
    TmpfsMount other;
    if (!other.ok)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QFile f(media + QStringLiteral("a.mp3"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed modification time, so the test can check that the file reaching the other file
    // system keeps it.
    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 58));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    const ChildRun r = runFileOps(h, {QStringLiteral("move"), media + QStringLiteral("a.mp3"), other.path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString moved = other.path + QStringLiteral("/a.mp3");
    EXPECT_EQ(readFile(moved), "AAAA");
    EXPECT_EQ(QFileInfo(moved).lastModified(), when);
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("a.mp3")));
    EXPECT_EQ(readFile(h.playlists + QStringLiteral("Rock.m3u")),
              "# liste\r\n" + moved.toUtf8() + "\r\n" + media.toUtf8() + "other.mp3\r\n");

    // A source that cannot be removed once copied (immutable): nothing is undone by deleting, the source
    // and its whole copy both stay (over the old target with --ecraser), the lists keep the source.
    const QString c = media + QStringLiteral("c.mp3");
    // Calme.m3u is cut down to the single entry c.mp3, so the check below shows whether the list
    // still names the source.
    writeFile(h.playlists + QStringLiteral("Calme.m3u"), c.toUtf8() + "\r\n");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "--ecraser" : "");
        // With --ecraser an old file already holds the target name; afterwards it must contain the
        // whole copy, CCCC.
        if (replace)
            writeFile(other.path + QStringLiteral("/c.mp3"), "OLD!");
        // An immutable source can be copied but not removed, so the run fails after the copy is
        // made.
        ASSERT_TRUE(setImmutable(c, true));
        QStringList args{QStringLiteral("move"), c, other.path};
        if (replace)
            args.insert(1, QStringLiteral("--ecraser"));
        const ChildRun stuck = runFileOps(h, args);
        setImmutable(c, false);
        EXPECT_EQ(stuck.status, 1);
        EXPECT_TRUE(stuck.err.contains(QStringLiteral("Suppression source impossible : la source et sa copie sont conservées")))
            << stuck.err.toStdString();
        EXPECT_EQ(readFile(c), "CCCC");
        EXPECT_EQ(readFile(other.path + QStringLiteral("/c.mp3")), "CCCC");
        EXPECT_EQ(readFile(h.playlists + QStringLiteral("Calme.m3u")), c.toUtf8() + "\r\n");
        // The copy is removed so the next run starts with the name free and the final check finds
        // only a.mp3 on the tmpfs.
        QFile::remove(other.path + QStringLiteral("/c.mp3"));
    }

    // The mount stays read-only to the end of the test; ok is checked again because the remount
    // can fail.
    other.makeReadOnly();
    ASSERT_TRUE(other.ok);
    for (const char *command : {"copy", "move"}) {
        const ChildRun ro = runFileOps(h, {QString::fromLatin1(command), QStringLiteral("--ecraser"), media + QStringLiteral("c.mp3"), other.path});
        EXPECT_EQ(ro.status, 1);
        EXPECT_TRUE(ro.err.contains(QStringLiteral("Erreur n°70: Permission refusée"))) << ro.err.toStdString();
        EXPECT_EQ(readFile(media + QStringLiteral("c.mp3")), "CCCC");
    }
    // Neither refused run left c.mp3 or any other new file on the read-only mount.
    EXPECT_EQ(QDir(other.path).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.mp3")});
}

} // namespace
