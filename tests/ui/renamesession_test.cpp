// "Les fichiers sélectionnés suivant T&ag..." in the real assembly of a run, over files whose ID3v2 tags
// are hostile (empty, blanks only, "/", "..", a control character, NUL, 300 bytes, the unknown value,
// duplicates, a swap, a case change): the contents of the directory are the same set before and after
// (each file hashed), every name is one name of the directory, and the playlists, the now-playing list
// and the media file list name each file where it went.
#include "app/commands.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "base/paths.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "fileops/renamebytag.h"
#include "fileops/sessiondirs.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

using namespace au;
using namespace au::test;

namespace {

QByteArray text(const QString &s) { return '\x03' + s.toUtf8(); }

// An ID3v2.4 tag with UTF-8 texts, then a body of its own so that each file hashes differently.
QByteArray mp3(const QString &artist, const QString &album, const QString &title, const QByteArray &body)
{
    QByteArray frames = id3Frame("TIT2", text(title), 4) + id3Frame("TPE1", text(artist), 4);
    if (!album.isEmpty())
        frames += id3Frame("TALB", text(album), 4);
    return id3Tag(4, frames, 64) + body;
}

QStringList hashes(const QString &dir)
{
    QStringList h;
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        h << QString::fromLatin1(QCryptographicHash::hash(readFile(dir + n), QCryptographicHash::Sha256).toHex());
    h.sort();
    return h;
}

} // namespace

TEST(RenameSession, HostileTagsLoseNothingAndEveryListFollows)
{
    FakeServices fakes;
    const SessionDirs dirs = makeSessionDirs();
    const QString &root = dirs.root, &m = dirs.media, &lists = dirs.lists;
    QDir().mkpath(appDirs().userCfgDir);
    config().set(u"SafeFileFM", true);
    config().set(u"SafePlaylist", true);
    config().set(u"Img_Path", root + QStringLiteral("/Images/"));

    const QString nb = QStringLiteral("<Inconnu>") + QChar(0x00A0);
    struct File {
        QString name, artist, album, title, after; // `after`: the name expected at the end
    };
    const std::vector<File> files = {
        {"empty.mp3", "", "", "T1", "empty.mp3"},
        {"blanks.mp3", "   ", "", "T2", "blanks.mp3"},
        {"slash.mp3", "AC/DC", "", "T3", "slash.mp3"},
        {"dots.mp3", "..", "", "..", ".. - ...mp3"},
        {"control.mp3", "A", "", QStringLiteral("T") + QChar(1), "control.mp3"},
        {"long.mp3", "A", "", QString(150, QChar(0x00E9)), "long.mp3"},
        {"unknown.mp3", nb, "", "T4", "unknown.mp3"},
        {"dup1.mp3", "D", "", "Dup", "dup1.mp3"},
        {"dup2.mp3", "d", "", "dup", "d - dup.mp3"},
        {"S - a.mp3", "S", "", "b", "S - b.mp3"},
        {"S - b.mp3", "S", "", "a", "S - a.mp3"},
        {"C - x.mp3", "C", "", "X", "C - X.mp3"},
        {"full.mp3", "N", "L", "T", "N - L - T.mp3"},
        {"same.mp3", "", "", "", "same.mp3"},
        {"A - Same.mp3", "A", "", "Same", "A - Same.mp3"},
    };
    QStringList paths;
    QByteArray playlist = "# liste\r\n";
    std::map<QString, QByteArray> expected;
    int n = 0;
    for (const File &f : files) {
        const QByteArray bytes = mp3(f.artist, f.album, f.title, "body " + QByteArray::number(++n));
        paths << writeFile(m + f.name, bytes);
        playlist += (m + f.name).toUtf8() + "\r\n";
        expected[f.after] = bytes;
    }
    // One more: a NUL inside the title, which ID3v2.4 reads as two values.
    const QByteArray nulBytes = id3Tag(4, id3Frame("TIT2", QByteArray("\x03x\0y", 4), 4) + id3Frame("TPE1", text(QStringLiteral("Z")), 4), 64) + "body nul";
    paths << writeFile(m + QStringLiteral("nul.mp3"), nulBytes);
    playlist += (m + QStringLiteral("nul.mp3")).toUtf8() + "\r\n";
    writeFile(lists + QStringLiteral("Rock.m3u"), playlist);
    const QStringList before = hashes(m);

    MainSession session(nullptr);
    session.nowPlaying().setEntries(paths, 1);
    MediaList &list = session.mediaList();
    for (const QString &p : std::as_const(paths))
        list.addLine(p);
    list.selection()->select(QItemSelection(list.index(0, 0), list.index(list.count() - 1, 0)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    session.princip().setListCounts(list.count(), list.selectedCount());

    QString askedTitle;
    setChoiceAsker([&](const QString &title, const std::vector<ChoiceEntry> &entries, int) {
        askedTitle = title;
        EXPECT_EQ(entries.size(), 2u);
        return QStringLiteral("2");
    });
    QString status;
    setRenameBatchAsker([&](RenameBatch &batch) {
        status = batch.statusText();
        EXPECT_TRUE(batch.renameAll());
    });
    EXPECT_TRUE(session.princip().run(u"MNFichierRenTAG"));
    setRenameBatchAsker({});
    setChoiceAsker({});
    EXPECT_EQ(askedTitle, QStringLiteral("Renommer fichier(s) suivant Tag"));
    EXPECT_EQ(status, QStringLiteral("16 objet(s) dont 10 mauvais !"));

    // The same contents, each under one name of the directory.
    EXPECT_EQ(hashes(m), before);
    std::map<QString, QByteArray> after;
    QString nulName;
    for (const QString &name : QDir(m).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(isSafeComponent(name)) << name.toStdString();
        EXPECT_TRUE(QFileInfo(m + name).isFile()) << name.toStdString();
        if (readFile(m + name) == nulBytes)
            nulName = name;
        else
            after[name] = readFile(m + name);
    }
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(nulName == QStringLiteral("nul.mp3") || nulName == QStringLiteral("Z - x.mp3")) << nulName.toStdString();

    // Every list names each file where it went.
    QStringList moved;
    for (size_t i = 0; i < files.size(); ++i)
        moved << m + files[i].after;
    moved << m + nulName;
    EXPECT_EQ(session.nowPlaying().GlobList(), moved);
    EXPECT_EQ(list.paths(), moved);
    QByteArray playlistAfter = "# liste\r\n";
    for (const QString &p : std::as_const(moved))
        playlistAfter += p.toUtf8() + "\r\n";
    EXPECT_EQ(readFile(lists + QStringLiteral("Rock.m3u")), playlistAfter);
}
