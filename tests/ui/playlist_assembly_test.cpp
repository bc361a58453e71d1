// Playlists in the running program: "&Ouvrir..." shows a playlist in the media file list, "Affic&her"
// shows the last one again, a selection saved as a new playlist is shown, and the view can be shuffled;
// a selection added to the playlist on show, then removed from every playlist.
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/selectorcommands.h"
#include "app/princip.h"
#include "app/program.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/playlistview.h"
#include "playback/playlistchoice.h"
#include "playback/removal.h"
#include "selector/selectormodel.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"
#include "ui/startupui.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

using PlaylistAssemblyTest = test::RunningProgram;

TEST_F(PlaylistAssemblyTest, OpenShowAgainSaveAndShuffle)
{
    // canonicalFilePath() resolves the fresh directory to its real path, so the paths built here
    // match the ones the program reports; the trailing '/' lets each file name be appended
    // directly.
    const QString music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    const QString lists = QFileInfo(test::freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    // The playlist folder is set in the configuration before any command runs, so the open, save
    // and show-again steps all read and write under `lists`.
    config().set(u"Playlist_Path", lists);
    config().set(u"SafePlaylist", true);
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
        test::writeFile(music + QString::fromLatin1(name), {});
    // Entries are relative and CRLF-separated: they resolve against the playlist's own folder, so
    // "b.mp3" becomes lists + "b.mp3", and "../absent.mp3" becomes lists + "../absent.mp3" with
    // the ".." left in place.
    const QString playlist = test::writeFile(lists + QStringLiteral("soir.m3u"), "b.mp3\r\n../absent.mp3\r\n");
    // The first entry must exist in the playlist folder, not in `music`, so that only the second
    // entry is reported as missing.
    test::writeFile(lists + QStringLiteral("b.mp3"), {});
    Princip &p = session->princip();
    MediaList &list = session->mediaList();

    // The fake prompter answers the open-file question with this playlist.
    fakes.prompter.files = {playlist};
    ASSERT_TRUE(p.run(u"MNFichierOuvrir"));
    EXPECT_EQ(list.paths(), QStringList({lists + QStringLiteral("b.mp3"), lists + QStringLiteral("../absent.mp3")}));
    // The missing entry stays in the view; its last column holds "<Inexistant>" followed by its
    // path.
    EXPECT_EQ(list.line(1).texts.last(), QStringLiteral("<Inexistant>") + lists + QStringLiteral("../absent.mp3"));
    // The list mode is the playlist's file name alone, both in the program state and in the
    // "ModeListe" setting.
    EXPECT_EQ(p.state().listMode, QStringLiteral("soir.m3u"));
    EXPECT_EQ(config().text(u"ModeListe"), QStringLiteral("soir.m3u"));
    // Panel 1 counts both lines, the missing one included.
    EXPECT_EQ(list.panel(1), QStringLiteral("2 objet(s)"));
    // evaluate() only reads the command's state without running it; its caption names the last
    // playlist shown.
    const CommandState again = p.evaluate(u"MNListeAfficherDerniere");
    EXPECT_TRUE(again.enabled);
    EXPECT_EQ(again.caption, QStringLiteral("Affic&her soir.m3u"));

    // Another view, then the last playlist again.
    session->lists().showMediaDirectory(music);
    // The directory view has three lines against the playlist's two, so the count after the next
    // command shows the playlist really came back.
    ASSERT_EQ(list.count(), 3);
    ASSERT_TRUE(p.run(u"MNListeAfficherDerniere"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(p.state().listMode, QStringLiteral("soir.m3u"));

    // The directory's lines selected and saved as a new playlist, which is then shown.
    session->lists().showMediaDirectory(music);
    // Rows 0 to 2 cover all three files; select() followed by click() is the sequence these tests
    // use before each command that reads the selection.
    list.selection()->select(QItemSelection(list.index(0, 0), list.index(2, 0)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.click();
    // The fake prompter supplies the new playlist's name; ".m3u" is appended, giving lists +
    // "Matin.m3u".
    fakes.prompter.inputs = {QStringLiteral("Matin")};
    ASSERT_TRUE(p.run(u"MNLectureEnrNouvPlaylist"));
    // The saved file holds absolute paths in row order (a, b, c), each followed by CRLF.
    const QByteArray saved = (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("b.mp3\r\n") + music
                              + QStringLiteral("c.mp3\r\n")).toUtf8();
    EXPECT_EQ(test::readFile(lists + QStringLiteral("Matin.m3u")), saved);
    EXPECT_EQ(p.state().listMode, QStringLiteral("Matin.m3u"));
    // lastPlaylistShown keeps the full path, while listMode keeps only the file name.
    EXPECT_EQ(p.state().lastPlaylistShown, lists + QStringLiteral("Matin.m3u"));
    EXPECT_EQ(list.count(), 3);
    // Its node joins the playlists part and is selected.
    const QModelIndex node = session->selectorCommands().selectedNode();
    // The pair is the node's text and its parent's text; the parent text "PlayList " ends in a
    // space.
    EXPECT_EQ(session->selectorCommands().selectedTexts(),
              std::make_pair(QStringLiteral("Matin"), QStringLiteral("PlayList ")));
    EXPECT_EQ(node.data(SelectorModel::PathRole).toString(), lists + QStringLiteral("Matin.m3u"));

    // Shown in random order: the same lines, the file untouched.
    QStringList before = list.paths();
    ASSERT_TRUE(p.run(u"MNListeAfficherAleatoire"));
    QStringList after = list.paths();
    // Both copies are sorted before comparing, because a shuffle can leave the lines in their
    // original order; only the set of lines is checked.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // The shuffle changes only the view; the file's bytes are the ones written on save.
    EXPECT_EQ(test::readFile(lists + QStringLiteral("Matin.m3u")), saved);
}

TEST_F(PlaylistAssemblyTest, PlayingAPlaylistFillsTheNowPlayingListAndStartsAtItsFirstEntry)
{
    const QString dir = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    // Both files are written with 16 KiB of content, not left empty.
    for (const char *name : {"a.mp3", "b.mp3"})
        test::writeFile(dir + QString::fromLatin1(name), QByteArray(16 * 1024, 'x'));
    // The playlist lists b twice; both copies must reach the now-playing list, in the file's
    // order.
    const QString playlist = test::writeFile(dir + QStringLiteral("soir.m3u"),
                                             "#EXTM3U\n#EXTINF:1,b\nb.mp3\n#EXTINF:1,a\na.mp3\n#EXTINF:1,b\nb.mp3\n");
    const QString empty = test::writeFile(dir + QStringLiteral("vide.m3u"), "#EXTM3U\nb.mp3\n");
    NowPlaying &np = session->nowPlaying();
    MediaList &list = session->mediaList();

    // playPlaylist() returns false for this file and leaves the now-playing list empty.
    EXPECT_FALSE(playPlaylist(np, list, empty));
    EXPECT_EQ(np.count(), 0);

    ASSERT_TRUE(playPlaylist(np, list, playlist));
    // Relative entries resolve against the playlist's folder, and the duplicate b is kept in third
    // place.
    EXPECT_EQ(np.GlobList(), QStringList({dir + QStringLiteral("b.mp3"), dir + QStringLiteral("a.mp3"), dir + QStringLiteral("b.mp3")}));
    // The current position is 1, which is the first entry, b; the player's file name below
    // confirms it.
    EXPECT_EQ(np.current(), 1);
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("b.mp3"));
    // Panel 4 shows the playlist's file name after it plays.
    EXPECT_EQ(list.panel(4), QStringLiteral("soir.m3u"));
    // The playlist file itself is not touched.
    EXPECT_EQ(test::readFile(playlist), QByteArray("#EXTM3U\n#EXTINF:1,b\nb.mp3\n#EXTINF:1,a\na.mp3\n#EXTINF:1,b\nb.mp3\n"));
}

TEST_F(PlaylistAssemblyTest, SelectionAddedToTheShownPlaylistThenRemovedFromEveryPlaylist)
{
    const QString music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    const QString lists = QFileInfo(test::freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    config().set(u"Playlist_Path", lists);
    config().set(u"SafePlaylist", true);
    for (const char *name : {"a.mp3", "b.mp3"})
        test::writeFile(music + QString::fromLatin1(name), {});
    const QString a = music + QStringLiteral("a.mp3");
    const QString b = music + QStringLiteral("b.mp3");
    // soir.m3u holds b's absolute path only; matin.m3u holds a with an #EXTINF line, so removal is
    // checked on both file styles.
    const QString soir = test::writeFile(lists + QStringLiteral("soir.m3u"), (b + QStringLiteral("\r\n")).toUtf8());
    const QString matin = test::writeFile(lists + QStringLiteral("matin.m3u"), "#EXTM3U\r\n#EXTINF:3,a\r\n" + a.toUtf8() + "\r\n");
    Princip &p = session->princip();
    MediaList &list = session->mediaList();
    // The streamed `name` identifies the failing command if any check fails.
    for (const char *name : {"MNLectureEnrExistPlaylist", "MNLectureEnrEnCoursNouvPlaylist", "MNListeJouer",
                             "MNEditionEffacerSelection"})
        EXPECT_TRUE(p.isAvailable(QString::fromLatin1(name))) << name;
    QStringList offered;
    // This replaces the choice dialog: it records the offered names, then clicks "soir" and saves.
    // It captures `offered` by reference, so it is reset at the end of the test.
    setPlaylistChoiceAsker([&](PlaylistChoice &c) {
        offered = c.names();
        c.click(int(c.names().indexOf(QStringLiteral("soir"))));
        c.save();
    });

    // The playlist on show takes the lines added to it at once.
    fakes.prompter.files = {soir};
    // Opening soir first makes it the last playlist shown, which the add step below must update.
    ASSERT_TRUE(p.run(u"MNFichierOuvrir"));
    session->lists().showMediaDirectory(music);
    // Row 0 of the directory view is a.mp3, the file not yet in soir.
    list.selection()->select(list.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.click();
    ASSERT_TRUE(p.run(u"MNLectureEnrExistPlaylist"));
    // The names are offered without their extension, matin before soir.
    EXPECT_EQ(offered, QStringList({QStringLiteral("matin"), QStringLiteral("soir")}));
    // a is appended after the existing b, in the same CRLF form.
    EXPECT_EQ(test::readFile(soir), (b + QStringLiteral("\r\n") + a + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(p.state().lastPlaylistShown, soir);
    fakes.prompter.files = {soir};
    ASSERT_TRUE(p.run(u"MNFichierOuvrir"));
    ASSERT_EQ(list.paths(), QStringList({b, a}));
    // ClearAndSelect leaves only row 1, which is a, selected.
    list.selection()->select(list.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.click();
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("EnrExistPlaylist")));
    p.runToolKey(QStringLiteral("EnrExistPlaylist")); // a is there already: asked, and Yes adds it again
    // The question box's title confirms it came from the add-to-playlist step.
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Additionner un fichier dans une playlist"));
    // The shown playlist gains the second a without being reopened.
    EXPECT_EQ(list.paths(), QStringList({b, a, a}));

    // Removed from every playlist, and the file deleted (to the trash of the fake desktop) after the question.
    config().set(u"SafeFileFM", true);
    // This replaces the removal dialog: it picks the second choice (every playlist), ticks
    // deletion, and confirms by returning true.
    setRemovalAsker([](RemovalDialogState &s) {
        s.setSecond(true);
        s.setDelete(true);
        return true;
    });
    // Row 0 of the directory view is a again.
    session->lists().showMediaDirectory(music);
    list.selection()->select(list.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.click();
    // Cleared, so the count below covers only the deletion command's boxes.
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(p.run(u"MNEditionEffacerSelection"));
    // soir held b, a, a; every copy of a is removed, leaving b.
    EXPECT_EQ(test::readFile(soir), (b + QStringLiteral("\r\n")).toUtf8());
    // In matin only a's path line goes; the header and the #EXTINF line stay.
    EXPECT_EQ(test::readFile(matin), QByteArray("#EXTM3U\r\n#EXTINF:3,a\r\n"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : COMMANDE SUPPRESSION (vers corbeille)"));
    // The fake shell records the trashed path, and the file is gone from disk.
    EXPECT_EQ(fakes.shell.trashed, QStringList{a});
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(list.paths(), QStringList({b}));
    // The line count in the state matches the single remaining line.
    EXPECT_EQ(p.state().lineCount, 1);
    // Both askers are reset, so the chooser's reference to `offered` does not outlive this test.
    setPlaylistChoiceAsker({});
    setRemovalAsker({});
}

TEST_F(PlaylistAssemblyTest, TheSelectedPlaylistPlaysAndTheNowPlayingListIsSavedAsANewOne)
{
    const QString music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    const QString lists = QFileInfo(test::freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    config().set(u"Playlist_Path", lists);
    config().set(u"SafePlaylist", true);
    const QString a = test::writeFile(music + QStringLiteral("a.mp3"), QByteArray(16 * 1024, 'x'));
    // Never written, so the playlist holds one missing entry.
    const QString gone = music + QStringLiteral("parti.mp3");
    test::writeFile(lists + QStringLiteral("soir.m3u"), (a + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n")).toUtf8());
    Princip &p = session->princip();
    // The selector is built after the playlists are written, so soir appears as a node.
    session->buildSelector(true);
    SelectorModel &tree = session->selector();
    QStandardItem *node = nullptr;
    // The search walks only the child of the root whose text is the playlists heading, then looks
    // for the child "soir".
    for (int i = 0; i < tree.root()->rowCount(); ++i)
        if (tree.root()->child(i)->text() == seltext::playlists())
            for (int j = 0; j < tree.root()->child(i)->rowCount(); ++j)
                if (tree.root()->child(i)->child(j)->text() == u"soir")
                    node = tree.root()->child(i)->child(j);
    ASSERT_NE(node, nullptr);
    // Clicking the node makes it the selected playlist, which MNListeJouer plays.
    session->selectorClicked(node->index());
    ASSERT_EQ(p.state().node, SelectorNode::Playlist);

    ASSERT_TRUE(p.run(u"MNListeJouer"));
    NowPlaying &np = session->nowPlaying();
    // The missing file is kept in the now-playing list, after a.
    EXPECT_EQ(np.GlobList(), QStringList({a, gone}));
    EXPECT_EQ(np.current(), 1);
    EXPECT_EQ(session->player().MonPlayer().Filename(), a);

    // Offered only while the now-playing list is shown; every line is saved, the missing one too.
    EXPECT_FALSE(p.evaluate(u"MNLectureEnrEnCoursNouvPlaylist").enabled);
    session->mediaList().selection()->select(session->mediaList().index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    session->mediaList().click();
    // Shows the now-playing list in the media list view.
    np.AffichePlayListEnCour();
    QCoreApplication::processEvents(); // the list's counts reach the window once events run
    ASSERT_TRUE(p.evaluate(u"MNLectureEnrEnCoursNouvPlaylist").enabled);
    fakes.prompter.boxes.clear();
    fakes.prompter.inputs = {QStringLiteral("Sauvé")};
    ASSERT_TRUE(p.run(u"MNLectureEnrEnCoursNouvPlaylist"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u); // the name asked, no question about the missing file
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Enregistrement d'un fichier PlayList"));
    // Both lines are written in order, the missing one included, as absolute paths with CRLF.
    EXPECT_EQ(test::readFile(lists + QStringLiteral("Sauvé.m3u")),
              (a + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(p.state().listMode, QStringLiteral("Sauvé.m3u"));
}
