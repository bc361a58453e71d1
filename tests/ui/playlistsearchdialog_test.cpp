// The search and comparison dialogs over their controllers: the title, playlist and content lists follow
// the clicks; the comparison's buttons, its blue marks and the lines it hands to the media file list; in
// the running program the menu entries open them over the list's selection.
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/playlistcomparedialog.h"
#include "ui/playlistsearchdialog.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;

namespace {

class PlaylistDialogsTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // canonicalFilePath resolves the fresh directory fully, so paths the dialogs report
        // compare equal to strings built from dir. The trailing slash lets file names be appended
        // directly.
        dir = QFileInfo(test::freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
        config().set(u"Playlist_Path", dir);
        // a.m3u names "/m/Un.mp3" twice, once as "Un" and once as "un", so searches and marks
        // below show how case is treated. b.m3u shares only the file name "Un.mp3", in another
        // directory.
        a = test::writeFile(dir + QStringLiteral("a.m3u"), "/m/Un.mp3\r\n/m/Deux.mp3\r\n/m/un.mp3\r\n");
        b = test::writeFile(dir + QStringLiteral("b.m3u"), "/x/Un.mp3\r\n/x/Trois.mp3\r\n");
    }
    QString dir, a, b;
};

TEST_F(PlaylistDialogsTest, TheSearchDialogFollowsTheClicks)
{
    PlaylistSearch state;
    // open takes the titles to look for and the playlist directory. It must succeed before a
    // dialog can be built over the state.
    ASSERT_TRUE(state.open({QStringLiteral("/m/Un.mp3"), QStringLiteral("/m/Deux.mp3")}, dir));
    PlaylistSearchDialog dialog(state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rechercher Titres dans playlist"));
    // Column 1 counts matching playlist lines: "/m/Un.mp3" gives 2, because a.m3u's "Un" and "un"
    // lines both match. "/x/Un.mp3" in b.m3u is not counted, being in another directory.
    // "/m/Deux.mp3" gives 1.
    ASSERT_EQ(dialog.titles()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.titles()->topLevelItem(0)->text(1), QStringLiteral("2"));
    EXPECT_EQ(dialog.titles()->topLevelItem(1)->text(1), QStringLiteral("1"));
    EXPECT_EQ(dialog.playlists()->topLevelItemCount(), 0); // nothing selected

    // Selecting the item does not refresh anything by itself. titlesClicked must follow, as it
    // reads the selection, bolds the chosen title and fills the playlists list.
    dialog.titles()->topLevelItem(0)->setSelected(true);
    dialog.titlesClicked();
    EXPECT_TRUE(dialog.titles()->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(dialog.titles()->topLevelItem(1)->font(0).bold());
    // Only a.m3u holds "/m/Un.mp3", so one playlist is listed, with its full path in column 1.
    ASSERT_EQ(dialog.playlists()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.playlists()->topLevelItem(0)->text(1), a);

    dialog.playlists()->topLevelItem(0)->setSelected(true);
    // playlistClicked loads the chosen playlist. The label takes its path, all three lines are
    // shown, and the lines matching the bold title come out selected.
    dialog.playlistClicked(0);
    EXPECT_EQ(dialog.contentLabel()->text(), a);
    EXPECT_EQ(dialog.content()->model()->rowCount(), 3);
    EXPECT_EQ(dialog.content()->selectionModel()->selectedRows().size(), 2); // both lines of "Un"
}

TEST_F(PlaylistDialogsTest, TheContentSortsAsTheMediaFileList)
{
    // Capitals, accents and digits: character-code order would give "Bach", "Zoé", "abeille", "école".
    const QString c = test::writeFile(dir + QStringLiteral("c.m3u"),
                                      "/m/Zo\xC3\xA9.mp3\r\n/m/\xC3\xA9" "cole.mp3\r\n/m/Bach.mp3\r\n/m/abeille.mp3\r\n");
    PlaylistSearch state;
    // Only c.m3u holds "/m/Bach.mp3", so it is the single playlist found below.
    ASSERT_TRUE(state.open({QStringLiteral("/m/Bach.mp3")}, dir));
    PlaylistSearchDialog dialog(state);
    dialog.titles()->topLevelItem(0)->setSelected(true);
    dialog.titlesClicked();
    ASSERT_EQ(dialog.playlists()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.playlists()->topLevelItem(0)->text(1), c);
    dialog.playlists()->topLevelItem(0)->setSelected(true);
    dialog.playlistClicked(0);
    QAbstractItemModel *shown = dialog.content()->model();
    // Every line of c.m3u is shown, not only the one that matched.
    ASSERT_EQ(shown->rowCount(), 4);
    const auto column = [&] {
        QStringList texts;
        for (int r = 0; r < shown->rowCount(); ++r)
            texts << shown->index(r, 0).data().toString();
        return texts;
    };
    // Column 0 holds the bare name, without directory or extension. The order ignores case and
    // accents, so "école" falls between "Bach" and "Zoé".
    dialog.content()->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(column(), (QStringList{QStringLiteral("abeille"), QStringLiteral("Bach"), QStringLiteral("école"),
                                     QStringLiteral("Zoé")}));
    dialog.content()->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(column(), (QStringList{QStringLiteral("Zoé"), QStringLiteral("école"), QStringLiteral("Bach"),
                                     QStringLiteral("abeille")}));
}

TEST_F(PlaylistDialogsTest, TheComparisonDialogsButtonsMarksAndListLines)
{
    PlaylistComparison state;
    QStringList handed;
    // The callback stands in for the media file list, keeping the last lines handed over so the
    // "to list" button can be checked.
    state.showInList = [&](const QStringList &lines) { handed = lines; };
    PlaylistCompareDialog dialog(state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Comparaison de deux playlists"));
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
    // Before both files are chosen, only Close is usable.
    for (QPushButton *off : {dialog.cancelButton(), dialog.compareButton(), dialog.onlyChangesButton(), dialog.toListButton()})
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();

    // The fake prompter answers the two file choosers in turn, with a then b.
    fakes.prompter.files = {a, b};
    dialog.chooseButton(0)->click();
    dialog.chooseButton(1)->click();
    EXPECT_EQ(dialog.path(1)->text(), b);
    EXPECT_EQ(dialog.count(0)->text(), QStringLiteral("3 objet(s)"));
    ASSERT_TRUE(dialog.compareButton()->isEnabled());

    bool closeDuringRun = true;
    // onPump runs each time the comparison lets events through. closeDuringRun starts true and is
    // overwritten at each pump, so the check below also fails if the run never pumps. It passes
    // only if, at the last pump, Close was disabled and Cancel enabled.
    fakes.pump.onPump = [&] { closeDuringRun = dialog.closeButton()->isEnabled() || !dialog.cancelButton()->isEnabled(); };
    dialog.compareButton()->click();
    fakes.pump.onPump = nullptr;
    EXPECT_FALSE(closeDuringRun);
    // The progress ends at "2/2", b's line count, showing the last line compared in lower case.
    EXPECT_EQ(dialog.progress()->text(), QStringLiteral("2/2 : /x/trois.mp3"));
    // "Trois.mp3" is in b only and is marked blue. "Un.mp3" is also in a, under another directory,
    // and stays unmarked.
    EXPECT_EQ(dialog.list(1)->topLevelItem(1)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_NE(dialog.list(1)->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());

    dialog.toListButton()->click();
    // Only the blue line is handed over, in its case as written in the file.
    EXPECT_EQ(handed, QStringList{QStringLiteral("/x/Trois.mp3")});
    // Only changes keeps the marked line and recounts, so list 1 drops to one line.
    dialog.onlyChangesButton()->click();
    EXPECT_EQ(dialog.list(1)->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.count(1)->text(), QStringLiteral("1 objet(s)"));

    // Exchange swaps the two sides. List 0 then shows b's two lines read again from the file, not
    // the one-line filtered view.
    dialog.exchangeButton()->click();
    EXPECT_EQ(dialog.path(0)->text(), b);
    EXPECT_EQ(dialog.list(0)->topLevelItemCount(), 2); // reloaded from the file
}

TEST_F(PlaylistDialogsTest, TheMenuEntriesOpenTheDialogsOverTheSelection)
{
    MediaList &list = session->mediaList();
    list.addLine(QStringLiteral("/m/Un.mp3"));
    list.addLine(QStringLiteral("/m/Deux.mp3"));
    // Only row 1 is selected, so the search must receive "/m/Deux.mp3" alone.
    list.selection()->select(list.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList searched;
    // The askers replace both dialogs. The search asker records the titles it was opened over.
    setPlaylistSearchAsker([&](PlaylistSearch &s) {
        for (const auto &t : s.titles())
            searched << t.path;
    });
    int compared = 0;
    // The comparison asker checks that the command wired showInList, then calls it as the dialog's
    // "to list" button would.
    setPlaylistComparisonAsker([&](PlaylistComparison &c) {
        ++compared;
        ASSERT_TRUE(bool(c.showInList));
        c.showInList({QStringLiteral("/x/Trois.mp3"), QStringLiteral("/x/Quatre.mp3")});
    });
    EXPECT_TRUE(session->princip().run(u"MNEditionRechercherPlaylists"));
    EXPECT_TRUE(session->princip().run(u"MNOptionSupplementComparerPlaylists"));
    // Empty askers restore the real dialogs for later tests.
    setPlaylistSearchAsker({});
    setPlaylistComparisonAsker({});
    EXPECT_EQ(searched, QStringList{QStringLiteral("/m/Deux.mp3")});
    EXPECT_EQ(compared, 1);
    // The marked lines replaced the list, as a selection.
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("/x/Trois.mp3"), QStringLiteral("/x/Quatre.mp3")}));
    EXPECT_EQ(list.listMode(), QStringLiteral("/1"));
    EXPECT_EQ(list.panel(1), QStringLiteral("2 objet(s)"));
}

} // namespace
