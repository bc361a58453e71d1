// Renaming, deleting and editing the selected playlist in the running program, from the selector's pop-up
// menu and from the main menu: the node, the shown playlist, the last shown one and the list mode follow a
// rename; a deletion shows the playlist selected in its place, or empties the view; the entries' states
// follow the node's rights.
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "selector/selectormodel.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

namespace {

class PlaylistManageSessionTest : public test::RunningProgram {
protected:
    // Writes two 1024-byte music files and two playlists (soir: a, b; matin: b), points the
    // settings at them, then builds the selector so both playlists appear as nodes.
    void prepare() override
    {
        music = canonicalDir(QStringLiteral("music"));
        lists = canonicalDir(QStringLiteral("listes"));
        writeFiles(music, {"a.mp3", "b.mp3"}, 1024);
        // Kept to check that a rename moves the file's bytes unchanged.
        soirBytes = (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("b.mp3\r\n")).toUtf8();
        test::writeFile(lists + QStringLiteral("soir.m3u"), soirBytes);
        test::writeFile(lists + QStringLiteral("matin.m3u"), (music + QStringLiteral("b.mp3\r\n")).toUtf8());
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"Playlist_Path", lists);
        config().set(u"SafePlaylist", true);
        config().set(u"SafeFileFM", true);
        config().set(u"GlobSecuRepAlbum_Cree", true);
        // The .plb file lies in the user config folder; tests write it themselves to check that a
        // rename rewrites the name inside it.
        plb = appDirs().userCfgDir + QStringLiteral("Auralith.plb");
        session->buildSelector(true);
    }

    SelectorCommands &commands() { return session->selectorCommands(); }
    SelectorModel &tree() { return session->selector(); }
    Princip &p() { return session->princip(); }
    // Finds a node by its text under the "PlayList " parent; an invalid index means no such
    // playlist.
    QModelIndex playlist(const QString &name) { return tree().findNode(name, QStringLiteral("PlayList ")); }
    void click(const QModelIndex &n)
    {
        // Both steps are needed: the commands' selected node drives the menus, and the session
        // click shows the playlist.
        commands().select(n);
        session->selectorClicked(n);
    }
    bool popupEnabled(SelectorMenuItem item)
    {
        // True only if the entry is both visible and enabled; an entry missing from the menu
        // counts as false.
        for (const SelectorMenuEntry &e : commands().menuFor(commands().selectedNode()))
            if (e.item == item)
                return e.visible && e.enabled;
        return false;
    }

    QString music, lists, plb;
    QByteArray soirBytes;
};

TEST_F(PlaylistManageSessionTest, ARenameMovesTheNodeTheShownPlaylistAndTheListMode)
{
    // SafePlaylist is off here, and the rename still goes through from the pop-up menu.
    config().set(u"SafePlaylist", false);
    // The .plb lists soir before matin; after the rename it keeps that order with the new name in
    // soir's place.
    test::writeFile(plb, "soir.m3u\r\nmatin.m3u\r\n");
    click(playlist(QStringLiteral("soir")));
    ASSERT_EQ(p().state().listMode, QStringLiteral("soir.m3u"));
    ASSERT_TRUE(popupEnabled(SelectorMenuItem::PlaylistRename));

    fakes.prompter.inputs = {QStringLiteral("nuit")};
    commands().run(SelectorMenuItem::PlaylistRename);

    const QModelIndex node = commands().selectedNode();
    EXPECT_EQ(node.data().toString(), QStringLiteral("nuit"));
    EXPECT_EQ(node.data(SelectorModel::PathRole).toString(), lists + QStringLiteral("nuit.m3u"));
    // The old node is gone rather than left beside the new one.
    EXPECT_FALSE(playlist(QStringLiteral("soir")).isValid());
    EXPECT_EQ(test::readFile(lists + QStringLiteral("nuit.m3u")), soirBytes);
    EXPECT_FALSE(QFileInfo::exists(lists + QStringLiteral("soir.m3u")));
    EXPECT_EQ(test::readFile(plb), QByteArray("nuit.m3u\r\nmatin.m3u\r\n"));
    EXPECT_EQ(p().state().listMode, QStringLiteral("nuit.m3u"));
    EXPECT_EQ(config().text(u"ModeListe"), QStringLiteral("nuit.m3u"));
    EXPECT_EQ(p().state().lastPlaylistShown, lists + QStringLiteral("nuit.m3u"));
    EXPECT_EQ(p().evaluate(u"MNListeAfficherDerniere").caption, QStringLiteral("Affic&her nuit.m3u"));
    // The shown list still has soir's two lines, now read from nuit.m3u.
    EXPECT_EQ(session->mediaList().count(), 2);

    // The main menu's entry renames the same node again; the playlist it plays is the new file.
    fakes.prompter.inputs = {QStringLiteral("aube")};
    // The main menu renames the node that is currently selected, now "nuit".
    ASSERT_TRUE(p().run(u"MNFichierRenPlaylist"));
    EXPECT_EQ(commands().selectedNode().data().toString(), QStringLiteral("aube"));
    EXPECT_EQ(p().state().listMode, QStringLiteral("aube.m3u"));
    EXPECT_EQ(test::readFile(plb), QByteArray("aube.m3u\r\nmatin.m3u\r\n"));
    // Showing the last playlist again opens aube.m3u, which still has both lines.
    ASSERT_TRUE(p().run(u"MNListeAfficherDerniere"));
    EXPECT_EQ(session->mediaList().count(), 2);
}

TEST_F(PlaylistManageSessionTest, ADeletionShowsThePlaylistInItsPlaceThenEmptiesTheView)
{
    // With SafeWinCorbeil on, the deleted playlist goes to the fake shell's trash.
    config().set(u"SafeWinCorbeil", true);
    click(playlist(QStringLiteral("matin")));
    ASSERT_EQ(session->mediaList().count(), 1);
    commands().run(SelectorMenuItem::PlaylistDelete);
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Supprimer la playlist matin?"));
    EXPECT_EQ(fakes.shell.trashed, QStringList{lists + QStringLiteral("matin.m3u")});
    EXPECT_FALSE(playlist(QStringLiteral("matin")).isValid());
    // The remaining playlist, soir, is selected and shown in matin's place.
    EXPECT_EQ(commands().selectedNode().data().toString(), QStringLiteral("soir"));
    EXPECT_EQ(p().state().listMode, QStringLiteral("soir.m3u"));
    EXPECT_EQ(session->mediaList().count(), 2);
    EXPECT_EQ(p().state().node, SelectorNode::Playlist);

    // The last one, from the main menu and deleted for good: the playlists node is left, the view empty.
    config().set(u"SafeWinCorbeil", false);
    // With SafeWinCorbeil off, soir is deleted outright, so the trash still holds only matin.
    ASSERT_TRUE(p().run(u"MNFichierSupprimerPlaylist"));
    EXPECT_FALSE(QFileInfo::exists(lists + QStringLiteral("soir.m3u")));
    EXPECT_EQ(fakes.shell.trashed.size(), 1);
    // With no playlist left, the selection moves up to the "PlayList " node and the view empties.
    EXPECT_EQ(commands().selectedNode().data().toString(), QStringLiteral("PlayList "));
    EXPECT_EQ(session->mediaList().count(), 0);
    EXPECT_EQ(p().state().listMode, QStringLiteral("/1"));
    EXPECT_NE(p().state().node, SelectorNode::Playlist);
    EXPECT_FALSE(p().evaluate(u"MNFichierSupprimerPlaylist").enabled);
    EXPECT_FALSE(p().state().lastPlaylistExists);

    // Cancelled: nothing goes.
    test::writeFile(lists + QStringLiteral("midi.m3u"), "x\r\n");
    // Rebuilt so the new file gets a node.
    session->buildSelector(true);
    click(playlist(QStringLiteral("midi")));
    // Answering Cancel to the question must leave both the file and its node in place.
    fakes.prompter.answers = {Answer::Cancel};
    commands().run(SelectorMenuItem::PlaylistDelete);
    EXPECT_TRUE(QFileInfo::exists(lists + QStringLiteral("midi.m3u")));
    EXPECT_TRUE(playlist(QStringLiteral("midi")).isValid());
}

TEST_F(PlaylistManageSessionTest, EntriesFollowTheSelectedPlaylistsRightsAndTheEditorStarts)
{
    // Listing soir.m3u in Auralith.pl1 marks soir as protected.
    test::writeFile(lists + QStringLiteral("Auralith.pl1"), "soir.m3u\r\n");
    // "sh" stands as the editor program; its launch is only recorded by the fake shell.
    config().set(u"ProgExtern_Playlist_Edit", QStringLiteral("sh"));
    session->buildSelector(true);

    // Pairs a command name with its expected enabled state.
    struct State {
        const char *name;
        bool enabled;
    };
    // A protected playlist: renamed from the pop-up menu (its archive entry follows), never deleted nor edited.
    click(playlist(QStringLiteral("soir")));
    for (const auto &[name, enabled] :
         {State{"MNFichierRenPlaylist", false}, State{"MNFichierSupprimerPlaylist", false}, State{"MNListeEditer", false},
          State{"MNListeJouer", true}, State{"MNListeAfficherAleatoire", true}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p().evaluate(QString::fromLatin1(name)).enabled, enabled);
    }
    EXPECT_TRUE(popupEnabled(SelectorMenuItem::PlaylistRename));
    EXPECT_FALSE(popupEnabled(SelectorMenuItem::PlaylistDelete));
    EXPECT_FALSE(popupEnabled(SelectorMenuItem::PlaylistEdit));
    // Reached anyway, the commands refuse.
    fakes.prompter.boxes.clear();
    // Run directly despite their disabled entries, each command shows one refusal box ending in
    // "\nPlaylist protégée" and changes nothing.
    commands().run(SelectorMenuItem::PlaylistEdit);
    commands().run(SelectorMenuItem::PlaylistDelete);
    ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_TRUE(fakes.prompter.boxes[0].text.endsWith(QStringLiteral("\nPlaylist protégée")));
    EXPECT_TRUE(fakes.prompter.boxes[1].text.endsWith(QStringLiteral("\nPlaylist protégée")));
    EXPECT_TRUE(fakes.shell.launches.empty());
    EXPECT_TRUE(QFileInfo::exists(lists + QStringLiteral("soir.m3u")));
    fakes.prompter.inputs = {QStringLiteral("archive")};
    // A protected playlist can still be renamed, and its line in Auralith.pl1 follows the new
    // name.
    commands().run(SelectorMenuItem::PlaylistRename);
    EXPECT_EQ(test::readFile(lists + QStringLiteral("Auralith.pl1")), QByteArray("archive.m3u\r\n"));

    // One line is no order to shuffle; the playlist may be edited.
    click(playlist(QStringLiteral("matin")));
    for (const auto &[name, enabled] :
         {State{"MNFichierRenPlaylist", true}, State{"MNFichierSupprimerPlaylist", true}, State{"MNListeEditer", true},
          State{"MNListeAfficherAleatoire", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p().evaluate(QString::fromLatin1(name)).enabled, enabled);
    }
    ASSERT_TRUE(p().run(u"MNListeEditer"));
    commands().run(SelectorMenuItem::PlaylistEdit);
    // The menu and the pop-up launch the editor once each, with matin's path as the only argument;
    // the program ends in "/sh" because a full path is given.
    ASSERT_EQ(fakes.shell.launches.size(), 2u);
    for (const auto &launch : fakes.shell.launches) {
        EXPECT_TRUE(launch.program.endsWith(QStringLiteral("/sh")));
        EXPECT_EQ(launch.arguments, QStringList{lists + QStringLiteral("matin.m3u")});
    }

    // Without the file rights the main menu's entries wait; the pop-up menu's do not need them.
    config().set(u"SafeFileFM", false);
    // refreshCommands() is called after the setting changes and before the states are read.
    p().refreshCommands();
    EXPECT_FALSE(p().evaluate(u"MNFichierRenPlaylist").enabled);
    EXPECT_FALSE(p().evaluate(u"MNFichierSupprimerPlaylist").enabled);
    // The pop-up menu's delete does not depend on SafeFileFM.
    EXPECT_TRUE(popupEnabled(SelectorMenuItem::PlaylistDelete));
}

} // namespace
