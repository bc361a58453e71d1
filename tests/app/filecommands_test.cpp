// The copy, move, drop, export and statistics commands in the real assembly of a run (no window): the
// drop table by list mode and content (media and text files, a playlist among them, the now-playing
// list with and without its right, the last line below the maximum), the screen memory that takes the
// dropped files, the move and copy from the main menu with the list's lines following, the console's
// quiet move into a directory written without its final "/", the export from the menu and the
// statistics window's opener with the selector's artists.
#include "app/console.h"
#include "app/filecommands.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "fileops/fileopshome.h"
#include "fileops/sessiondirs.h"
#include "library/medialist.h"
#include "library/screenmemory.h"
#include "library/statistics.h"
#include "library/worktable.h"
#include "playback/nowplaying.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dirs = makeSessionDirs();
        buildFileTypeLists({}, {});
        config().set(u"SafeFileFM", true);
        config().set(u"SafeDelInProgress", true);
        config().set(u"Media_Path", QStringList{dirs.media});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3;*.ogg"));
        a = writeFile(dirs.media + QStringLiteral("Queen - Bijou.mp3"), "AAAA");
        b = writeFile(dirs.media + QStringLiteral("Sting - Gold.OGG"), "BBBB");
        c = writeFile(dirs.media + QStringLiteral("Queen - Mustapha.mp3"), "CCCC");
        text = writeFile(dirs.media + QStringLiteral("notes.txt"), "texte");
        playlist = writeFile(dirs.lists + QStringLiteral("Rock.m3u"), c.toUtf8() + "\r\n");
        target = dirs.root + QStringLiteral("/Cible/");
        QDir().mkpath(target);
        session.emplace(nullptr);
        session->startScreenMemory();
        list().buildLayout();
    }
    void TearDown() override
    {
        session.reset();
        config().resetDefaults();
    }
    MediaList &list() { return session->mediaList(); }
    void selectAll()
    {
        for (int r = 0; r < list().count(); ++r)
            list().selection()->select(list().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        session->princip().setListCounts(list().count(), list().selectedCount());
    }

    FakeServices fakes;
    SessionDirs dirs;
    std::optional<MainSession> session;
    QString a, b, c, text, playlist, target;
};

} // namespace

TEST_F(FileCommandsTest, DropTable)
{
    const QString x = dirs.media + QStringLiteral("x.mp3");
    struct Case {
        const char *name;
        QString mode;          // "/3": the now-playing list shown
        bool nowPlayingRight;
        QStringList dropped;
        QStringList lines;     // the list afterwards
        QStringList queue;     // the now-playing list afterwards
        QString modeAfter;
        QStringList screen;    // the current screen of the screen memory afterwards
    } const cases[] = {
        {"media and text files", "/0", true, {a, text, b}, {x, a, b}, {x}, "/1", {x, a, b}},
        {"text files only", "/0", true, {text}, {x}, {x}, "/1", {x}},
        {"a playlist among them", "/0", true, {a, playlist, b}, {c}, {x}, "/1", {}},
        {"list of playlists", "/4", true, {a, b}, {x}, {x}, "/4", {x}},
        {"now-playing list", "/3", true, {a, text, b}, {x, a, b}, {x, a, b}, "/3", {x}},
        {"now-playing list without its right", "/3", false, {a}, {x, a}, {x}, "/3", {x, a}},
    };
    // The same file twice, a file of another file system and one of a read-only file system are lines
    // like any other; a directory named like a media file is not a file.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const QString folder = dirs.media + QStringLiteral("album.mp3/");
    QDir().mkpath(folder);
    all.push_back({"the same file twice", "/0", true, {a, a}, {x, a, a}, {x}, "/1", {x, a, a}});
    all.push_back({"a directory named like a media file", "/0", true, {folder}, {x}, {x}, "/1", {x}});
    const QString shm = QStringLiteral("/dev/shm/auralith-drop-%1.mp3").arg(::getpid());
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && !writeFile(shm, "SHM").isEmpty())
        all.push_back({"another file system (/dev/shm)", "/0", true, {shm}, {x, shm}, {x}, "/1", {x, shm}});
    TmpfsMount readOnly;
    QString locked;
    if (readOnly.ok) {
        locked = writeFile(readOnly.path + QStringLiteral("/ro.mp3"), "RO");
        readOnly.makeReadOnly();
        if (readOnly.ok)
            all.push_back({"a read-only file system", "/0", true, {locked}, {x, locked}, {x}, "/1", {x, locked}});
    }
    for (const Case &cs : all) {
        SCOPED_TRACE(cs.name);
        config().set(u"SafeDelInProgress", cs.nowPlayingRight);
        NowPlaying &n = session->nowPlaying();
        n.setEntries({x}, 1);
        list().clear();
        list().addLine(x);
        list().setListMode(cs.mode);
        if (cs.mode == u"/3") {
            list().clear();
            n.AffichePlayListEnCour();
        }
        session->storeScreen();
        session->filesDropped(cs.dropped);
        EXPECT_EQ(list().paths(), cs.lines);
        EXPECT_EQ(n.GlobList(), cs.queue);
        EXPECT_EQ(list().listMode(), cs.modeAfter);
        if (!cs.screen.isEmpty()) {
            StoredScreen shown;
            ASSERT_EQ(session->screens().read(session->screens().current(), shown), ScreenMemory::Result::Done);
            EXPECT_EQ(shown.paths, cs.screen);
        }
    }
    QFile::remove(shm);
}

TEST_F(FileCommandsTest, DropStopsAtTheMaximum)
{
    allocateTables(1000);
    list().setListMode(QStringLiteral("/0"));
    list().beginBatch();
    for (int i = 0; i < 999; ++i)
        list().addLine(dirs.media + QStringLiteral("absent%1.mp3").arg(i));
    list().endBatch();
    session->filesDropped({a, b, c});
    EXPECT_EQ(list().count(), 1000);
    EXPECT_EQ(list().pathAt(999), a);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Dépassement du nombre maximum de fichiers.")));
}

TEST_F(FileCommandsTest, MenuMoveAndCopyKeepTheLinesOnTheirFiles)
{
    for (const char *name : {"MNOptionBonusCopier", "MNFichierDeplacer", "MNFichierExportSelect",
                             "MNFichierExportDelimitedSelect", "MNOptionStatistiques"})
        EXPECT_TRUE(session->princip().isAvailable(QString::fromLatin1(name))) << name;

    list().addLine(a);
    list().setPanel(4, QStringLiteral("quatrième"));
    selectAll();
    fakes.prompter.files = {target};
    ASSERT_TRUE(session->princip().run(u"MNFichierDeplacer"));
    EXPECT_EQ(readFile(target + QStringLiteral("Queen - Bijou.mp3")), "AAAA");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(list().paths(), QStringList{target + QStringLiteral("Queen - Bijou.mp3")});
    EXPECT_EQ(list().panel(4), QStringLiteral("quatrième"));

    // An export copy: the line shows the copy, and the console window's text holds the copy's line.
    list().clear();
    list().addLine(b);
    selectAll();
    fakes.prompter.files = {target};
    ASSERT_TRUE(session->princip().run(u"MNOptionBonusCopier"));
    EXPECT_EQ(readFile(target + QStringLiteral("Sting - Gold.OGG")), "BBBB");
    EXPECT_EQ(readFile(b), "BBBB");
    EXPECT_EQ(list().paths(), QStringList{target + QStringLiteral("Sting - Gold.OGG")});
    EXPECT_TRUE(session->console().text().endsWith(QStringLiteral("Sting - Gold.OGG : OK")))
        << session->console().text().toStdString();
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(FileCommandsTest, ConsoleMovesQuietlyIntoADirectoryWithoutFinalSlash)
{
    list().addLine(c);
    selectAll();
    Console &console = session->console();
    const QString bare = dirs.root + QStringLiteral("/Cible");
    console.execute(QStringLiteral("set varargument1=") + bare);
    const QString reply = console.execute(QStringLiteral("sub princip.lv.select.deplace"));
    EXPECT_FALSE(reply.contains(QStringLiteral("Erreur"))) << reply.toStdString();
    EXPECT_EQ(readFile(target + QStringLiteral("Queen - Mustapha.mp3")), "CCCC");
    EXPECT_FALSE(QFileInfo::exists(dirs.root + QStringLiteral("/CibleQueen - Mustapha.mp3")));
    EXPECT_EQ(list().paths(), QStringList{target + QStringLiteral("Queen - Mustapha.mp3")});

    // Without the right: the error text, and nothing moves.
    config().set(u"SafeFileFM", false);
    list().clear();
    list().addLine(a);
    selectAll();
    EXPECT_TRUE(console.execute(QStringLiteral("sub princip.lv.select.deplace"))
                    .contains(QStringLiteral("Autorisation non accordée : commande annulée")));
    EXPECT_EQ(readFile(a), "AAAA");
}

TEST_F(FileCommandsTest, ExportAndStatisticsFromTheMenu)
{
    list().addLine(a);
    selectAll();
    // The fixture keeps its error log in the root of its folders: exports go elsewhere.
    const QString out = freshDir(QStringLiteral("exports")) + QStringLiteral("/liste.txt");
    fakes.prompter.files = {out};
    ASSERT_TRUE(session->princip().run(u"MNFichierExportSelect"));
    EXPECT_EQ(readFile(out), "\"Bijou\",\"Queen\",\"<Inconnu>\xC2\xA0\",\"" + a.toUtf8() + "\"\r\n");

    session->buildSelector(true);
    QStringList shown;
    setStatisticsWindowOpener([&](CollectionStatistics &s) {
        s.compute();
        for (int r = 0; r < CollectionStatistics::kRows; ++r)
            shown << s.value(r);
    });
    ASSERT_TRUE(session->princip().run(u"MNOptionStatistiques"));
    setStatisticsWindowOpener({});
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0], QStringLiteral("3")); // the two MP3 files and the Ogg file
    EXPECT_EQ(shown[1], QStringLiteral("2")); // Queen and Sting
    EXPECT_EQ(shown[4], QStringLiteral("1"));
    EXPECT_EQ(shown[5], QStringLiteral("1"));
}
