// "E&ffacer sélection...": the options of the removal dialog in each view and with each right, and the
// removal itself on real files: the exact bytes of the playlists rewritten, the view, the now-playing
// list and the juke-box file afterwards, the refusals, the cancel and a failed rewrite.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/playlist.h"
#include "playback/removal.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

struct DialogCase {
    const char *name;
    RemovalView view;
    RemovalRights rights;
    const char *firstCaption;
    bool firstEnabled, firstChecked;
    bool secondIsOption;
    const char *secondCaption;
    bool secondEnabled, deleteEnabled;
};

} // namespace

TEST(RemovalDialogState, OptionsCaptionsAndEnablingFollowTheViewAndTheRights)
{
    const RemovalRights none{false, false, false};
    const RemovalRights all{true, true, true};
    const RemovalRights delOnly{true, false, false};
    const char *inView = "Effacer la sélection dans toutes les playlists";
    const char *inPlaylists = "Effacer la sélection de toutes les Playlists";
    const std::vector<DialogCase> cases = {
        {"a directory, every right", RemovalView::Display, all, "Effacer la sélection dans l'affichage uniquement", true,
         true, false, inView, true, true},
        {"a directory, no right", RemovalView::Display, none, "Effacer la sélection dans l'affichage uniquement", true,
         true, false, inView, false, false},
        {"a playlist, every right", RemovalView::Playlist, all, "Effacer la sélection dans cette playlist uniquement",
         true, true, true, inPlaylists, true, true},
        {"a playlist, no right", RemovalView::Playlist, none, "Effacer la sélection dans cette playlist uniquement",
         true, true, true, inPlaylists, false, false},
        {"now playing, may be changed", RemovalView::NowPlaying, delOnly, "Effacer la sélection dans l'En cours", true,
         true, false, inView, false, false},
        {"now playing, may not be changed", RemovalView::NowPlaying, RemovalRights{false, true, true},
         "Effacer la sélection dans l'En cours", false, false, false, inView, true, true},
        {"juke box", RemovalView::JukeBox, none, "Effacer la sélection dans la lecture aléatoire (Juke box)", true, true,
         false, inView, false, false},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        const RemovalDialogState s(c.view, 7, c.rights);
        EXPECT_EQ(RemovalDialogState::title(), QStringLiteral("Effacer le(s) fichier(s) sélectionné(s)"));
        EXPECT_EQ(s.countText(), QStringLiteral("Nombre de fichiers sélectionnés : 7"));
        EXPECT_EQ(RemovalDialogState::groupText(), QStringLiteral("Cocher les cases désirées :"));
        EXPECT_EQ(s.firstCaption(), QString::fromUtf8(c.firstCaption));
        EXPECT_EQ(s.firstEnabled(), c.firstEnabled);
        EXPECT_EQ(s.firstChecked(), c.firstChecked);
        EXPECT_EQ(s.secondIsOption(), c.secondIsOption);
        EXPECT_EQ(s.secondCaption(), QString::fromUtf8(c.secondCaption));
        EXPECT_EQ(s.secondEnabled(), c.secondEnabled);
        EXPECT_FALSE(s.secondChecked());
        EXPECT_EQ(RemovalDialogState::deleteCaption(),
                  QStringLiteral("Supprimer aussi le fichier physique de la mémoire de masse"));
        EXPECT_EQ(s.deleteEnabled(), c.deleteEnabled);
        EXPECT_FALSE(s.deleteChecked());
    }
    EXPECT_EQ(RemovalDialogState::okCaption(), QStringLiteral("O&K"));
    EXPECT_EQ(RemovalDialogState::cancelCaption(), QStringLiteral("Annu&ler"));
}

TEST(RemovalDialogState, ClicksChangeOnlyWhatIsEnabled)
{
    const RemovalRights all{true, true, true};
    // A playlist view: the two options exclude each other.
    RemovalDialogState playlist(RemovalView::Playlist, 2, all);
    playlist.setSecond(true);
    EXPECT_TRUE(playlist.secondChecked());
    EXPECT_FALSE(playlist.firstChecked());
    playlist.setSecond(false); // an option button is not released by a click on itself
    EXPECT_TRUE(playlist.secondChecked());
    playlist.setFirst(true);
    EXPECT_TRUE(playlist.firstChecked());
    EXPECT_FALSE(playlist.secondChecked());

    // Another view: every playlist is a check box beside the first option, which stays chosen.
    RemovalDialogState display(RemovalView::Display, 2, all);
    display.setSecond(true);
    display.setFirst(false);
    EXPECT_TRUE(display.firstChecked());
    EXPECT_TRUE(display.secondChecked());
    display.setSecond(false);
    EXPECT_FALSE(display.secondChecked());
    display.setDelete(true);
    EXPECT_TRUE(display.deleteChecked());

    // Disabled options do not move.
    RemovalDialogState locked(RemovalView::NowPlaying, 2, RemovalRights{false, false, false});
    locked.setFirst(true);
    locked.setSecond(true);
    locked.setDelete(true);
    EXPECT_FALSE(locked.firstChecked());
    EXPECT_FALSE(locked.secondChecked());
    EXPECT_FALSE(locked.deleteChecked());
}

TEST(RemovalView, OfTheListMode)
{
    const std::vector<std::pair<const char *, RemovalView>> cases = {
        {"/0", RemovalView::Display},        {"/1", RemovalView::Display},      {"/2", RemovalView::Display},
        {"/3", RemovalView::NowPlaying},     {"/4", RemovalView::JukeBox},      {"Soir.m3u", RemovalView::Playlist},
        {"Soir.M3U8", RemovalView::Playlist}, {"", RemovalView::Display},
    };
    for (const auto &[mode, view] : cases)
        EXPECT_EQ(removalViewOf(QString::fromUtf8(mode)), view) << mode;
}

namespace {

class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        dir = QFileInfo(freshDir(QStringLiteral("rm"))).canonicalFilePath() + u'/';
        lists = dir + QStringLiteral("listes/");
        QDir().mkpath(lists);
        config().set(u"Playlist_Path", lists);
        appDirs().userCfgDir = dir + QStringLiteral("cfg/");
        QDir().mkpath(appDirs().userCfgDir);
        appDirs().sessionDir = dir + QStringLiteral("session/");
        QDir().mkpath(appDirs().sessionDir);
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
            files << writeFile(dir + QLatin1String(name), QByteArray(1024, 'x'));
        player = std::make_unique<PlayerController>(factory, nullptr, PlayerHooks{});
        list = std::make_unique<MediaList>();
        np = std::make_unique<NowPlaying>(*player, *list);
        player->setQueue(np.get());
        request.ask = [this](RemovalDialogState &s) {
            asked = true;
            shownFirst = s.firstCaption();
            if (answer)
                answer(s);
            return confirm;
        };
        request.deleteFiles = [this](const QStringList &paths) {
            deleted << paths;
            return deleteWorks;
        };
        request.afterDeletion = [this](const QStringList &paths) { afterDeletion << paths; };
    }
    void TearDown() override { setAtomicWriteFailureHook({}); }

    void show(const QStringList &paths, const QString &mode, const QList<int> &selected)
    {
        list->clear();
        for (const QString &p : paths)
            list->addLine(p);
        list->setListMode(mode);
        list->selection()->clearSelection();
        for (int r : selected)
            list->selection()->select(list->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int selectedRow() const
    {
        const QModelIndexList rows = list->selection()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    FakeServices fakes;
    FakeEngineFactory factory;
    QString dir, lists;
    QStringList files;
    std::unique_ptr<PlayerController> player;
    std::unique_ptr<MediaList> list;
    std::unique_ptr<NowPlaying> np;
    RemovalRequest request;
    std::function<void(RemovalDialogState &)> answer;
    bool confirm = true;
    bool asked = false;
    QString shownFirst;
    bool deleteWorks = true;
    QStringList deleted, afterDeletion;
};

} // namespace

TEST_F(RemovalTest, FromTheShownPlaylistOnlyKeepsItsOtherLinesAndComments)
{
    config().set(u"SafePlaylist", true);
    // An extended playlist with LF ends and a relative entry: the lines of b and d go, their "#EXTINF"
    // lines and everything else stay, in order, byte for byte with their LF.
    const QByteArray before = "#EXTM3U\n#EXTINF:10,A\n" + files[0].toUtf8() + "\n#EXTINF:10,B\n../b.mp3\n#EXTINF:10,C\n"
                              + files[2].toUtf8() + "\n#EXTINF:10,D\n" + files[3].toUtf8() + "\n";
    const QString soir = writeFile(lists + QStringLiteral("soir.m3u"), before);
    const QByteArray other = files[1].toUtf8() + "\r\n";
    const QString autre = writeFile(lists + QStringLiteral("autre.m3u"), other);
    request.shownPlaylist = soir;
    show(readPlaylist(soir), QStringLiteral("soir.m3u"), {1, 3});

    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(shownFirst, QStringLiteral("Effacer la sélection dans cette playlist uniquement"));
    EXPECT_EQ(readFile(soir), "#EXTM3U\n#EXTINF:10,A\n" + files[0].toUtf8() + "\n#EXTINF:10,B\n#EXTINF:10,C\n"
                                  + files[2].toUtf8() + "\n#EXTINF:10,D\n");
    EXPECT_EQ(readFile(autre), other); // only the shown playlist
    EXPECT_EQ(list->paths(), QStringList({files[0], files[2]}));
    EXPECT_EQ(selectedRow(), 1); // the line at the first removed position
    EXPECT_EQ(list->listMode(), QStringLiteral("soir.m3u"));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(RemovalTest, FromEveryPlaylistSkipsTheProtectedOnesAndLeavesUnmatchedFilesAlone)
{
    config().set(u"SafePlaylist", true);
    const QByteArray un = files[0].toUtf8() + "\r\n" + files[1].toUtf8() + "\r\n" + files[0].toUtf8() + "\r\n";
    const QByteArray archive = files[0].toUtf8() + "\r\n";
    const QByteArray sans = files[2].toUtf8() + "\n";
    const QString pUn = writeFile(lists + QStringLiteral("un.m3u"), un);
    const QString pArchive = writeFile(lists + QStringLiteral("archive.m3u"), archive);
    const QString pSans = writeFile(lists + QStringLiteral("sans.m3u"), sans);
    writeFile(lists + QStringLiteral("Auralith.pl1"), "ARCHIVE.m3u\r\n");
    show(files, QStringLiteral("/1"), {0});
    answer = [](RemovalDialogState &s) { s.setSecond(true); };

    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(shownFirst, QStringLiteral("Effacer la sélection dans l'affichage uniquement"));
    EXPECT_EQ(readFile(pUn), files[1].toUtf8() + "\r\n"); // both lines of a went
    EXPECT_EQ(readFile(pArchive), archive);
    EXPECT_EQ(readFile(pSans), sans); // not rewritten: its LF stays
    EXPECT_EQ(list->paths(), files.mid(1));
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(RemovalTest, TheNowPlayingViewBecomesTheListAndTheJukeBoxViewItsFile)
{
    np->setEntries(files, 3);
    show(files, QStringLiteral("/3"), {0, 3});
    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(shownFirst, QStringLiteral("Effacer la sélection dans l'En cours"));
    EXPECT_EQ(np->GlobList(), QStringList({files[1], files[2]}));
    EXPECT_EQ(np->current(), 2); // c keeps its turn
    EXPECT_EQ(selectedRow(), 0);

    show(files, QStringLiteral("/1"), {0, 1, 2, 3});
    np->jukeBoxStart();
    ASSERT_EQ(list->listMode(), QStringLiteral("/4"));
    list->selection()->clearSelection();
    list->selection()->select(list->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(readFile(np->jukeBoxFile()),
              (files[0] + "\r\n" + files[1] + "\r\n" + files[2] + "\r\n").toUtf8());
    EXPECT_EQ(np->jukeBoxCount(), 3);
    EXPECT_EQ(selectedRow(), 2); // no line at the removed position: the last one
    np->jukeBoxStop(false);
}

TEST_F(RemovalTest, RefusalsAndCancelChangeNothing)
{
    const QByteArray bytes = files[0].toUtf8() + "\r\n" + files[1].toUtf8() + "\r\n";
    const QString soir = writeFile(lists + QStringLiteral("soir.m3u"), bytes);
    struct Case {
        const char *name;
        const char *mode;
        bool safeDel, safeFile, safePlaylist;
        QByteArray changeable, protectedList; // null: no such file
        bool selectedNode;
        bool confirm;
        const char *box; // empty: no box; then the dialog is asked and cancelled
        const char *title;
    };
    const std::vector<Case> cases = {
        {"now playing may not change and files may not go", "/3", false, false, true, {}, {}, false, true,
         "La fonction demandée est désactivée : \nCommande annulée.", "Auralith 2012"},
        {"selected playlist not changeable", "soir.m3u", true, false, false, "autre.m3u\r\n", {}, true, true,
         "Procédure : Effacer/Supprimer fichiers sélectionnés\n\nAutorisation(s) non accordée(s).",
         "Auralith 2012 : Opération annulée"},
        {"shown playlist protected", "soir.m3u", true, false, true, {}, "soir.m3u\r\n", false, true,
         "Procédure : Effacer/Supprimer fichiers sélectionnés\n\nAutorisation(s) non accordée(s).\nPlaylist protégée",
         "Auralith 2012 : Opération annulée"},
        {"cancelled", "soir.m3u", true, false, true, {}, {}, true, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config().set(u"SafeDelInProgress", c.safeDel);
        config().set(u"SafeFileFM", c.safeFile);
        config().set(u"SafePlaylist", c.safePlaylist);
        QFile::remove(appDirs().userCfgDir + QStringLiteral("Auralith.plb"));
        QFile::remove(lists + QStringLiteral("Auralith.pl1"));
        if (!c.changeable.isNull())
            writeFile(appDirs().userCfgDir + QStringLiteral("Auralith.plb"), c.changeable);
        if (!c.protectedList.isNull())
            writeFile(lists + QStringLiteral("Auralith.pl1"), c.protectedList);
        np->setEntries(files.mid(0, 2), 1);
        show(files.mid(0, 2), QString::fromUtf8(c.mode), {0});
        request.shownPlaylist = soir;
        request.selectedPlaylist = c.selectedNode ? soir : QString();
        confirm = c.confirm;
        asked = false;
        fakes.prompter.boxes.clear();
        EXPECT_FALSE(removeSelection(*np, *list, request));
        if (*c.box) {
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
            EXPECT_EQ(fakes.prompter.last().text, QString::fromUtf8(c.box));
            EXPECT_EQ(fakes.prompter.last().title, QString::fromUtf8(c.title));
            EXPECT_FALSE(asked);
        } else {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            EXPECT_TRUE(asked);
        }
        EXPECT_EQ(readFile(soir), bytes);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(np->count(), 2);
    }
}

TEST_F(RemovalTest, PhysicalDeletionComesAfterThePlaylistsAndItsFollowUpOnlyWhenItWorked)
{
    config().set(u"SafeFileFM", true);
    show(files, QStringLiteral("/0"), {1, 2});
    answer = [](RemovalDialogState &s) { s.setDelete(true); };
    for (const bool works : {false, true}) {
        SCOPED_TRACE(works);
        deleteWorks = works;
        deleted.clear();
        afterDeletion.clear();
        show(files, QStringLiteral("/0"), {1, 2});
        ASSERT_TRUE(removeSelection(*np, *list, request));
        EXPECT_EQ(deleted, QStringList({files[1], files[2]}));
        EXPECT_EQ(afterDeletion, works ? deleted : QStringList());
        EXPECT_EQ(list->paths(), QStringList({files[0], files[3]}));
    }
    // Not checked: no deletion.
    answer = nullptr;
    deleted.clear();
    show(files, QStringLiteral("/0"), {0});
    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(RemovalTest, AFailedPlaylistRewriteKeepsTheFileTheViewAndTheFiles)
{
    config().set(u"SafePlaylist", true);
    config().set(u"SafeFileFM", true);
    const QByteArray bytes = files[0].toUtf8() + "\r\n" + files[1].toUtf8() + "\r\n";
    const QString soir = writeFile(lists + QStringLiteral("soir.m3u"), bytes);
    setAtomicWriteFailureHook([&](const QString &path) { return path == soir; });
    request.shownPlaylist = soir;
    show(files.mid(0, 2), QStringLiteral("soir.m3u"), {0});
    answer = [](RemovalDialogState &s) { s.setDelete(true); };
    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(readFile(soir), bytes);
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(deleted.isEmpty());
    ASSERT_FALSE(fakes.prompter.boxes.empty()); // the failure is said
}

TEST_F(RemovalTest, EveryLineSelectedEmptiesTheView)
{
    show(files, QStringLiteral("/0"), {0, 1, 2, 3});
    ASSERT_TRUE(removeSelection(*np, *list, request));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->listMode(), QStringLiteral("/1"));
}
