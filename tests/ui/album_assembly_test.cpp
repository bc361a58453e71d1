// Album directories in the running program: an artist renamed in the file names from the selector, then
// an album directory created from the album node's files with its album file written byte for byte, and
// the now-playing list, the media file list and the playlists following every move; a second rename of
// the artist stops at the album directory. The Qt dialogs over their controllers.
#include "fileops/albumcommands.h"
#include "fileops/albuminfo.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "selector/selectormodel.h"
#include "app/selectorcommands.h"
#include "app/princip.h"
#include "app/listcoordinator.h"
#include "base/paths.h"
#include "ui/albumdialogs.h"
#include "runningprogram.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;

namespace {

// A running program over one music directory whose three file names share the artist "Vieux": two
// of them share the album "Album" and one is on "Live". The dialogs are replaced by lambdas that
// answer at once.
class AlbumAssemblyTest : public test::RunningProgram {
protected:
    void prepare() override
    {
        music = canonicalDir(QStringLiteral("music"));
        lists = canonicalDir(QStringLiteral("listes"));
        // Each file gets 4096 bytes of content, so the moves below carry real data that must
        // arrive whole.
        writeFiles(music, {"Vieux - Album - Un.mp3", "Vieux - Album - Deux.mp3", "Vieux - Live - Trois.mp3"}, 4096);
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_View_File", 0);
        config().set(u"Media_View_Path", 1);
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"Playlist_Path", lists);
        config().set(u"SafePlaylist", true);
        config().set(u"SafeFileFM", true);
        config().set(u"GlobSecuRepAlbum_Cree", true);
        config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
        config().set(u"RepAlbum_ImgFolder_CopyInPath", false);
        // The configuration is written first so that the selector built here already reads the
        // media path, filter and album settings above.
        session->buildSelector(true);
        // The windows' dialogs give way to answers of the test.
        setBatchRenameAsker([this](BatchRename &r) {
            // The asker reads newArtist when it runs, not when it is installed, so a test sets
            // newArtist before each rename.
            r.setNewName(newArtist);
            r.save();
        });
        // The album information dialog is answered by saving the information as proposed, with no
        // edits.
        setAlbumInfoAsker([](AlbumInfo &info) { info.save(); });
    }
    void TearDown() override
    {
        // Both askers are cleared before the base teardown; the rename asker captures this, and it
        // must not outlive the fixture.
        setBatchRenameAsker({});
        setAlbumInfoAsker({});
        test::RunningProgram::TearDown();
    }

    SelectorModel &tree() { return session->selector(); }
    void click(const QModelIndex &n)
    {
        // The node is made the selector's selection, and then the click handler runs, so the media
        // list is filled from that node as a user's click would fill it.
        session->selectorCommands().select(n);
        session->selectorClicked(n);
    }
    void selectAllLines()
    {
        MediaList &l = session->mediaList();
        // Every row is added to the selection as a whole row, so the rename acts on every file the
        // node lists.
        for (int row = 0; row < l.count(); ++row)
            l.selection()->select(l.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The copy is sorted, so lists whose order is not part of the check can be compared.
    QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    QString music, lists, newArtist;
};

} // namespace

TEST_F(AlbumAssemblyTest, ArtistRenamedThenAlbumDirectoryCreatedEveryListFollows)
{
    // The three original paths, rebuilt under each new name later so every list can be compared
    // with what the moves must give.
    const QString un = music + QStringLiteral("Vieux - Album - Un.mp3"), deux = music + QStringLiteral("Vieux - Album - Deux.mp3"),
                  trois = music + QStringLiteral("Vieux - Live - Trois.mp3");
    // The playlist holds two of the three files with CRLF line ends; after each move it must name
    // the new paths in the same order and with the same ends.
    test::writeFile(lists + QStringLiteral("soir.m3u"), (un + QStringLiteral("\r\n") + trois + QStringLiteral("\r\n")).toUtf8());
    NowPlaying &n = session->nowPlaying();
    // The now-playing list holds all three files in an order that matches neither the names nor
    // the playlist, so a following list that re-sorted itself would fail the checks below.
    n.setEntries({deux, un, trois}, 1);

    // The artist node: its three files renamed, every list follows.
    click(tree().findKey(QStringLiteral("ArtisteTVNom|Vieux")));
    ASSERT_EQ(session->mediaList().count(), 3);
    selectAllLines();
    newArtist = QStringLiteral("Nouvel");
    // The batch rename asker above answers with "Nouvel"; only the artist part of each file name
    // changes.
    session->selectorCommands().rename(true);
    const QString un2 = music + QStringLiteral("Nouvel - Album - Un.mp3"), deux2 = music + QStringLiteral("Nouvel - Album - Deux.mp3"),
                  trois2 = music + QStringLiteral("Nouvel - Live - Trois.mp3");
    EXPECT_EQ(sorted(QDir(music).entryList(QDir::Files)),
              sorted({fileNameOf(un2), fileNameOf(deux2), fileNameOf(trois2)}));
    EXPECT_EQ(n.GlobList(), (QStringList{deux2, un2, trois2}));
    EXPECT_EQ(test::readFile(lists + QStringLiteral("soir.m3u")), (un2 + QStringLiteral("\r\n") + trois2 + QStringLiteral("\r\n")).toUtf8());
    // The node took the new name and lists its files again.
    EXPECT_EQ(session->selectorCommands().selectedNode().data().toString(), QStringLiteral("Nouvel"));
    EXPECT_EQ(sorted(session->mediaList().paths()), sorted({un2, deux2, trois2}));

    // The album node: its two files become an album directory beside the media directory.
    const QString parent = QFileInfo(test::freshDir(QStringLiteral("albums"))).canonicalFilePath() + u'/';
    // The new albums directory, with its trailing slash, is queued as the answer to the folder
    // chooser that the album command opens.
    fakes.prompter.files.push_back(parent);
    click(tree().findKey(QStringLiteral("AlbumTVNom|Album")));
    ASSERT_EQ(session->mediaList().count(), 2);
    // Earlier boxes are dropped, so last() below reads the message from this command.
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(session->princip().run(u"MNFichierCreerRepAlbum"));
    // The directory is named "artist - album" plus the RepAlbum_Ext extension. Inside it, each
    // track keeps only its title: "Nouvel - Album - Un.mp3" becomes "Un.mp3".
    const QString dir = parent + QStringLiteral("Nouvel - Album.MAlb/");
    const QString un3 = dir + QStringLiteral("Un.mp3"), deux3 = dir + QStringLiteral("Deux.mp3");
    EXPECT_EQ(sorted(QDir(dir).entryList(QDir::Files)),
              (QStringList{QStringLiteral("Deux.mp3"), QStringLiteral("Nouvel - Album.ini"), QStringLiteral("Un.mp3")}));
    // No track numbers: the directory's order, as listed.
    EXPECT_EQ(test::readFile(dir + QStringLiteral("Nouvel - Album.ini")),
              QByteArray("artist=Nouvel\r\ntitle=Album\r\nnumtracks=2\r\n0=Deux\r\n1=Un\r\n"));
    // Only the two album tracks moved; trois2 stays where the rename left it, and the list keeps
    // its order.
    EXPECT_EQ(n.GlobList(), (QStringList{deux3, un3, trois2}));
    EXPECT_EQ(test::readFile(lists + QStringLiteral("soir.m3u")), (un3 + QStringLiteral("\r\n") + trois2 + QStringLiteral("\r\n")).toUtf8());
    // The media list now shows the new directory in the album file's order, Deux before Un.
    EXPECT_EQ(session->mediaList().paths(), (QStringList{deux3, un3}));
    EXPECT_TRUE(session->princip().state().albumDirectoryShown);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("La création du Répertoire-Album s'est terminée avec succés.")));
    EXPECT_FALSE(session->princip().state().busy);

    // The album directory, listed from its node, keeps the album file's order.
    test::writeFile(dir + QStringLiteral("Nouvel - Album.ini"), "artist=Nouvel\r\ntitle=Album\r\nnumtracks=2\r\n0=Un\r\n1=Deux\r\n");
    // The album file is first rewritten with the order reversed. Any listing still running is then
    // cancelled, and the selector is rebuilt with the albums directory as a second media path, so
    // the new directory gets its own node.
    session->lists().cancelListing();
    config().set(u"Media_Path", QStringList{music, parent});
    session->buildSelector(true);
    // A media-path node's key is the prefix followed by the full directory path, with its trailing
    // slash.
    const QModelIndex albumDir = tree().findKey(QStringLiteral("MediaPathTVNom|") + dir);
    ASSERT_TRUE(albumDir.isValid());
    click(albumDir);
    // Un now comes before Deux: the list follows the rewritten album file, not the order of the
    // names.
    EXPECT_EQ(session->mediaList().paths(), (QStringList{un3, deux3}));

    // A second rename of the artist meets the album directory: it stops there, the files stay.
    click(tree().findKey(QStringLiteral("ArtisteTVNom|Nouvel")));
    // The "Nouvel" artist node now also covers the two files inside the album directory.
    selectAllLines();
    newArtist = QStringLiteral("Autre");
    // The boxes are cleared so that the search below sees only the messages from this rename.
    fakes.prompter.boxes.clear();
    session->selectorCommands().rename(true);
    EXPECT_TRUE(QFileInfo(un3).isFile());
    EXPECT_TRUE(QFileInfo(deux3).isFile());
    // Every box is searched, not only the last one, because other messages can follow the one that
    // matters.
    bool told = false;
    for (const test::BoxRecord &b : fakes.prompter.boxes)
        told = told || b.text.contains(QStringLiteral("Cette procédure n'est pas encore développée."));
    EXPECT_TRUE(told);
}

TEST_F(AlbumAssemblyTest, DialogsOverTheirControllers)
{
    // The album directory is made by hand under music, with no selector involved.
    const QString dir = music + QStringLiteral("A - B.MAlb/");
    QDir().mkpath(dir);
    // The second argument makes this a new album, which gives the "(Nouveau)" title. The files
    // keep the order in which they are given.
    AlbumInfo info(dir, true, {dir + QStringLiteral("Un.mp3"), dir + QStringLiteral("Deux.mp3")});
    AlbumInfoDialog dialog(info);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Info album (Nouveau)"));
    ASSERT_EQ(dialog.titles()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.titles()->topLevelItem(1)->text(1), QStringLiteral("Deux"));
    dialog.titles()->topLevelItem(1)->setSelected(true);
    QPushButton *up = nullptr, *save = nullptr;
    // The up button is found by its accessible name and the save button by its text, each compared
    // with the caption that AlbumInfo supplies.
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        if (b->accessibleName() == AlbumInfo::upCaption())
            up = b;
        if (b->text() == AlbumInfo::saveCaption())
            save = b;
    }
    ASSERT_TRUE(up && save);
    ASSERT_TRUE(up->isEnabled());
    // Moving row 1 up puts Deux first, and the number in column 0 is redrawn as "1".
    up->click();
    EXPECT_EQ(dialog.titles()->topLevelItem(0)->text(1), QStringLiteral("Deux"));
    EXPECT_EQ(dialog.titles()->topLevelItem(0)->text(0), QStringLiteral("1"));
    save->click();
    // Artist and title come from the directory name "A - B". The order change adds the
    // modified=True line before the tracks.
    EXPECT_EQ(test::readFile(dir + QStringLiteral("A - B.ini")),
              QByteArray("artist=A\r\ntitle=B\r\nnumtracks=2\r\nmodified=True\r\n0=Deux\r\n1=Un\r\n"));

    // A rename dialog over the album "B", with false as the first argument.
    BatchRename rename(false, QStringLiteral("B"));
    BatchRenameDialog renameDialog(rename);
    EXPECT_EQ(renameDialog.windowTitle(), QStringLiteral("Renommer un album"));
    // A name containing "/" is refused when saving, and the refusal reaches the user through the
    // prompter.
    renameDialog.newName()->setText(QStringLiteral("a/b"));
    for (QPushButton *b : renameDialog.findChildren<QPushButton *>())
        if (b->text() == BatchRename::saveCaption())
            b->click();
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Mauvaise valeur : 'a/b'")));
}
