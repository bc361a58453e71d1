// Hostile playlists: a line past 32 KiB or a file past 64 MiB is refused (6) without being held whole,
// by the reader and by an append; which entries are URLs (kept as written) and which are names of files
// (put under the playlist's directory).
#include "base/errors.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "playback/playlist.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * 1024;

TEST(PlaylistLimits, LongLinesAndLargeFilesAreRefused)
{
    FakeServices fakes;
    config().resetDefaults();
    const QString dir = freshDir(QStringLiteral("limites")) + u'/';
    config().set(u"Playlist_Path", dir);
    config().set(u"SafePlaylist", true);
    appDirs().userCfgDir = freshDir(QStringLiteral("cfg")) + u'/';
    struct Case {
        const char *name;
        QByteArray bytes;  // the file's content; empty with `sparseSize`
        qint64 sparseSize; // a file of that size holding nothing but zeros (never written out)
        bool refused;
    } const cases[] = {
        {"ligne de 32 Kio exactement", "a.mp3\r\n" + QByteArray(32 * kKiB, 'x') + "\r\n", 0, false},
        {"ligne d'un octet de trop", "a.mp3\r\n" + QByteArray(32 * kKiB + 1, 'x') + "\r\n", 0, true},
        {"ligne trop longue en dernier, sans fin de ligne", "a.mp3\n" + QByteArray(40 * kKiB, 'x'), 0, true},
        {"ligne trop longue terminée par CR seul", QByteArray(33 * kKiB, 'x') + "\r", 0, true},
        {"fichier de 64 Mio en lignes courtes", QByteArray(), 64 * kMiB, false},
        {"fichier de plus de 64 Mio", QByteArray(), 64 * kMiB + 1, true},
        {"fichier de 200 Mio", QByteArray(), 200 * kMiB, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("liste%1.m3u").arg(++n);
        if (c.sparseSize) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (!c.refused) {
                // Within the size, lines of 1 KiB so that only the size is tried.
                QByteArray line(kKiB - 1, 'y');
                line += '\n';
                for (qint64 i = 0; i < c.sparseSize / kKiB; ++i)
                    ASSERT_EQ(f.write(line), line.size());
            }
            ASSERT_TRUE(f.resize(c.sparseSize));
        } else {
            writeFile(path, c.bytes);
        }
        QStringList entries;
        PlaylistType type = PlaylistType::Missing;
        int error = 0;
        EXPECT_EQ(readPlaylist(path, entries, &type, &error), !c.refused);
        if (c.refused) {
            EXPECT_EQ(error, 6);
            EXPECT_EQ(errorDescription(error), QStringLiteral("Dépassement de capacité"));
            EXPECT_TRUE(entries.isEmpty());
            // An append reads the file first: it is refused too, and the file stays as it was.
            const qint64 before = QFileInfo(path).size();
            fakes.prompter.boxes.clear();
            bool ok = true;
            appendToPlaylist(path, {QStringLiteral("/musique/b.mp3")}, &ok);
            EXPECT_FALSE(ok);
            EXPECT_EQ(QFileInfo(path).size(), before);
            ASSERT_FALSE(fakes.prompter.boxes.empty());
            EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Dépassement de capacité")));
            // The window's views read without taking the error: it is said, never a silently empty list.
            fakes.prompter.boxes.clear();
            EXPECT_TRUE(readPlaylist(path).isEmpty());
            ASSERT_FALSE(fakes.prompter.boxes.empty());
            EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Dépassement de capacité")));
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_FALSE(entries.isEmpty());
        }
        QFile::remove(path);
    }
}

TEST(PlaylistLimits, AnEntryIsAUrlOnlyWithASchemeThatStartsWithALetter)
{
    struct Case {
        const char *line;
        bool url;
    } const cases[] = {
        {"http://radio.exemple/flux", true},
        {"rtsp+tcp://h/x", true},
        {"a.b-c://x", true},
        {"-x://y.mp3", false},
        {"2a://y.mp3", false},
        {".a://y.mp3", false},
        {"é://y.mp3", false},
        {"a b://y.mp3", false},
        {"://y.mp3", false},
        {"dossier/chanson.mp3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const QStringList entries = playlistEntriesOfLines({line}, PlaylistType::Standard, QStringLiteral("/listes/"));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0], c.url ? line : QStringLiteral("/listes/") + line);
    }
}

} // namespace
