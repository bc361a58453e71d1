// Playlist search and comparison over small playlists written with CR LF, relative entries, "#EXTINF:"
// lines and duplicates: the counts and playlists of each selection of titles, the content with its marked
// lines, the refusals on opening, and the comparison by file name with its buttons, its stop, the
// reduction to the changes and the lines handed to the media file list.
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/playlistsearch.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Writes three playlists and one text file with the same entry to every test. The text file is not
// a playlist, and the relative "Un.mp3" in b is a different line from "/m/Un.mp3".
class PlaylistSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The canonical path is used so that the labels built by the search compare equal to paths
        // joined here.
        dir = QFileInfo(freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
        config().set(u"Playlist_Path", dir);
        // "Un" twice in a (once in another case), once in b behind blanks; b's relative "Un.mp3" is
        // another text and does not count.
        writeFile(dir + QStringLiteral("a.m3u"), "/m/Un.mp3\r\n/m/Deux.mp3\r\n/m/un.MP3\r\n");
        writeFile(dir + QStringLiteral("b.m3u"), "#EXTM3U\r\n#EXTINF:10,Un\r\n  /m/Un.mp3  \r\nUn.mp3\r\n");
        writeFile(dir + QStringLiteral("c.m3u"), "/autre/Trois.mp3\r\n");
        // This file has a matching line but, lacking the playlist extension, it is left out of the
        // search.
        writeFile(dir + QStringLiteral("notes.txt"), "/m/Un.mp3\r\n");
    }
    void TearDown() override { config().resetDefaults(); }

    // Reduces the found playlists to their names, in order, for comparison.
    static QStringList names(const QList<PlaylistSearch::Found> &found)
    {
        QStringList out;
        for (const auto &f : found)
            out << f.name;
        return out;
    }

    FakeServices fakes;
    QString dir;
    // The blank after Deux is trimmed when the search opens. "/m/Trois.mp3" occurs in no playlist,
    // since c lists "/autre/Trois.mp3".
    const QStringList titles{QStringLiteral("/m/Un.mp3"), QStringLiteral("/m/Deux.mp3 "), QStringLiteral("/m/Trois.mp3")};
};

// The counts come from open and do not change with the selection. The listed playlists are the
// union over the selected titles, each named once.
TEST_F(PlaylistSearchTest, CountsEveryMatchingLineAndListsThePlaylistsOfTheSelectedTitles)
{
    PlaylistSearch search;
    ASSERT_TRUE(search.open(titles, dir));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    ASSERT_EQ(search.titles().size(), 3);
    EXPECT_EQ(search.titles()[1].name, "Deux.mp3");
    EXPECT_EQ(search.titles()[1].path, "/m/Deux.mp3"); // trimmed
    EXPECT_EQ(search.allPlaylists().size(), 3);        // the text file is no playlist

    struct Case {
        QList<int> selected;
        QStringList playlists;
    };
    const Case cases[] = {
        {{}, {}}, // nothing selected: no playlist, the counts all the same
        {{0}, {QStringLiteral("a.m3u"), QStringLiteral("b.m3u")}},
        {{1}, {QStringLiteral("a.m3u")}},
        {{2}, {}},
        {{0, 1}, {QStringLiteral("a.m3u"), QStringLiteral("b.m3u")}}, // a playlist listed once
        {{1, 2}, {QStringLiteral("a.m3u")}},
    };
    for (const Case &c : cases) {
        search.selectTitles(c.selected);
        EXPECT_EQ(names(search.playlists()), c.playlists) << c.selected.size();
        // Un counts 3: twice in a ("/m/un.MP3" matches without case) and once in b after trimming.
        EXPECT_EQ(search.titles()[0].count, 3) << c.selected.size();
        EXPECT_EQ(search.titles()[1].count, 1) << c.selected.size();
        EXPECT_EQ(search.titles()[2].count, 0) << c.selected.size(); // "/autre/Trois.mp3" is another path
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(search.titles()[i].selected, c.selected.contains(i));
    }
    // The wait cursor is off again after the searches.
    EXPECT_FALSE(fakes.prompter.waitCursor);
}

// Showing a playlist fills the content and marks the rows whose trimmed line equals a selected
// title, compared without case.
TEST_F(PlaylistSearchTest, TheContentMarksTheLinesOfTheSelectedTitles)
{
    config().set(u"Media_View_File", qint64(0));
    PlaylistSearch search;
    ASSERT_TRUE(search.open(titles, dir));
    search.selectTitles({0});
    ASSERT_EQ(names(search.playlists()), (QStringList{QStringLiteral("a.m3u"), QStringLiteral("b.m3u")}));

    // The second argument is the selection of the playlist list. The shown playlist's selected
    // flag follows it.
    search.showContent(0, {0, 1});
    EXPECT_EQ(search.contentLabel(), dir + QStringLiteral("a.m3u"));
    ASSERT_EQ(search.content().count(), 3);
    EXPECT_EQ(search.markedRows(), (QList<int>{0, 2})); // "/m/un.MP3" without regard to case
    EXPECT_TRUE(search.playlists()[0].selected);

    search.showContent(1, {1});
    EXPECT_EQ(search.contentLabel(), dir + QStringLiteral("b.m3u"));
    QStringList marked;
    for (int row : search.markedRows())
        marked << search.content().pathAt(row);
    // In b only the trimmed "/m/Un.mp3" row is marked. The relative "Un.mp3" is not.
    EXPECT_EQ(marked, QStringList{QStringLiteral("/m/Un.mp3")}); // trimmed; the relative line is not it
    EXPECT_FALSE(search.playlists()[0].selected);

    // A new search empties the content; with no playlist shown a click empties it too.
    search.selectTitles({2});
    // Changing the selected titles clears the content that was shown.
    EXPECT_EQ(search.content().count(), 0);
    // Title 2 is found in no playlist, so index 0 refers to nothing and the click leaves the
    // content empty.
    search.showContent(0, {0});
    EXPECT_EQ(search.content().count(), 0);
    EXPECT_TRUE(search.contentLabel().isEmpty());
}

// Opening fails with one information box in three cases: a blank path, a path that does not exist,
// and a directory without any playlist.
TEST_F(PlaylistSearchTest, OpeningRefusesAMissingDirectoryOrOneWithoutPlaylist)
{
    const QString empty = freshDir(QStringLiteral("vide")) + u'/';
    const QString missing = dir + QStringLiteral("absent");
    const QString head = QStringLiteral("Procédure : Recherche fichiers dans playlist :\n");
    const QString configure = QStringLiteral("Il faut d'abord configurer le répertoire où se trouve les fichiers playlist.");
    struct Case {
        QString dir;
        QString text;
    };
    // A path of blanks only counts as not configured.
    const Case cases[] = {
        {QStringLiteral("  "), head + QStringLiteral("Le chemin d'accès des fichiers playlist n'est pas configuré.\n") + configure},
        {missing, head + QStringLiteral("Le chemin d'accès des fichiers playlist configuré\n'") + missing
                      + QStringLiteral("'\nn'existe pas !.\n") + configure},
        {empty, head + QStringLiteral("Aucun fichier playlist n'a été trouvé dans le répertoire configuré.")},
    };
    for (const Case &c : cases) {
        fakes.prompter.boxes.clear();
        PlaylistSearch search;
        EXPECT_FALSE(search.open(titles, c.dir)) << c.dir.toStdString();
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << c.dir.toStdString();
        EXPECT_EQ(fakes.prompter.last().text, c.text);
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Commande annulée"));
        EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
    }
}

// The command returns false and asks nothing for an empty selection. With a selection it opens the
// search, and it calls the asker only when opening succeeds.
TEST_F(PlaylistSearchTest, TheCommandOpensTheDialogOnlyForASelection)
{
    int asked = 0;
    // Replaces the dialog with a counter. It is reset at the end so that later tests get the
    // default again.
    setPlaylistSearchAsker([&](PlaylistSearch &s) {
        ++asked;
        EXPECT_EQ(s.titles().size(), 1);
    });
    EXPECT_FALSE(searchInPlaylists({}));
    EXPECT_TRUE(searchInPlaylists({QStringLiteral("/m/Un.mp3")}));
    // With the path cleared, opening fails and shows the only box of this test.
    config().set(u"Playlist_Path", QString());
    EXPECT_FALSE(searchInPlaylists({QStringLiteral("/m/Un.mp3")}));
    setPlaylistSearchAsker({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
}

// ---- Comparison ----

class PlaylistCompareTest : public PlaylistSearchTest {
protected:
    // Adds two playlists to the search fixture. The second holds a case-only variant, a duplicate,
    // an "#EXTINF:" pair, a Windows path and a relative line.
    void SetUp() override
    {
        PlaylistSearchTest::SetUp();
        first = writeFile(dir + QStringLiteral("premier.m3u"), "/m/a/Un.mp3\r\n/m/a/Deux.mp3\r\n/m/a/Cinq.mp3\r\n");
        // The same files elsewhere, a duplicate, an extended pair, an old Windows path and a relative line.
        second = writeFile(dir + QStringLiteral("second.m3u"),
                           "/n/b/un.MP3\r\n/n/b/Trois.mp3\r\n/n/b/Trois.mp3\r\n#EXTINF:12,Quatre\r\n"
                           "C:\\Musique\\Quatre.mp3\r\n  rel/Deux.mp3\r\n");
    }
    // Lists the lines of one side, or only its marked lines.
    static QStringList lines(const PlaylistComparison::Side &s, bool markedOnly = false)
    {
        QStringList out;
        for (const auto &r : s.rows)
            if (!markedOnly || r.marked)
                out << r.line;
        return out;
    }
    QString first, second;
};

// The name is what follows the last '/', '\\' or ':'. That is why "#EXTINF:12,Quatre" gives
// "12,Quatre", and a trailing separator gives an empty name.
TEST(PlaylistLineName, IsTheTextAfterTheLastSeparator)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/n/b/Un.mp3", "Un.mp3"}, {"C:\\Musique\\Quatre.mp3", "Quatre.mp3"}, {"C:Cinq.mp3", "Cinq.mp3"},
        {"#EXTINF:12,Quatre", "12,Quatre"}, {"Six.mp3", "Six.mp3"}, {"/fin/", ""}, {"", ""},
    };
    for (const auto &[line, name] : cases)
        EXPECT_EQ(playlistLineName(QString::fromUtf8(line)), QString::fromUtf8(name)) << line;
}

// A second-list row is marked when its name, compared without case, is not among the names of the
// first list. With the sides exchanged, only the first list's extra "Cinq" remains.
TEST_F(PlaylistCompareTest, MarksTheEntriesOfTheSecondListWhoseNameTheFirstLacks)
{
    PlaylistComparison c;
    // Before anything is loaded, only Close is enabled.
    const auto opening = c.buttons();
    EXPECT_TRUE(opening.close);
    EXPECT_FALSE(opening.cancel || opening.compare || opening.onlyChanges || opening.toList);

    // The fake file dialog returns this path, and choose loads it into side 0.
    fakes.prompter.files = {first};
    EXPECT_EQ(c.choose(0), first);
    EXPECT_EQ(c.side(0).countLabel, "3 objet(s)");
    EXPECT_FALSE(c.buttons().compare); // the second list is still empty
    c.load(1, second);
    // The "#EXTINF:" line counts as a row like any other.
    EXPECT_EQ(c.side(1).countLabel, "6 objet(s)"); // every line is a row
    EXPECT_EQ(c.side(1).rows[5].line, "rel/Deux.mp3");
    EXPECT_EQ(c.side(1).rows[5].name, "Deux.mp3");
    EXPECT_TRUE(c.buttons().compare);

    QStringList progress;
    // The callback runs once per row. While it runs, only Cancel is enabled.
    c.compare([&](const QString &p) {
        progress << p;
        EXPECT_TRUE(c.running());
        EXPECT_TRUE(c.buttons().cancel);
        EXPECT_FALSE(c.buttons().close || c.buttons().compare || c.buttons().exchange);
    });
    // "/n/b/un.MP3" and "rel/Deux.mp3" match by name, so the remaining four rows are marked, with
    // the Trois duplicate marked twice.
    EXPECT_EQ(lines(c.side(1), true),
              (QStringList{QStringLiteral("/n/b/Trois.mp3"), QStringLiteral("/n/b/Trois.mp3"), QStringLiteral("#EXTINF:12,Quatre"),
                           QStringLiteral("C:\\Musique\\Quatre.mp3")}));
    EXPECT_EQ(c.markedLines(), lines(c.side(1), true));
    ASSERT_EQ(progress.size(), 6);
    // The progress text is "row/total : line" in lower case.
    EXPECT_EQ(progress[0], "1/6 : /n/b/un.mp3");
    EXPECT_EQ(progress[4], "5/6 : c:\\musique\\quatre.mp3");
    // Events are pumped at least once per row.
    EXPECT_GE(fakes.pump.calls, 6);
    const auto after = c.buttons();
    EXPECT_TRUE(after.close && after.compare && after.onlyChanges && after.toList && after.exchange);
    EXPECT_FALSE(after.cancel || c.running());

    // Keeps only the marked rows, so the count drops from 6 to 4.
    c.keepOnlyChanges();
    EXPECT_EQ(lines(c.side(1)), c.markedLines());
    EXPECT_EQ(c.side(1).countLabel, "4 objet(s)");

    // Exchanged: the first playlist's extra "Cinq" is the only change.
    c.exchange();
    EXPECT_EQ(c.side(0).path, second);
    EXPECT_EQ(c.side(1).path, first);
    EXPECT_EQ(c.side(0).rows.size(), 6);
    // Comparing also works without a progress callback.
    c.compare();
    EXPECT_EQ(c.markedLines(), QStringList{QStringLiteral("/m/a/Cinq.mp3")});
}

// Comparing a list with itself marks no row. Keeping only changes then empties the second side,
// which turns Compare off again.
TEST_F(PlaylistCompareTest, AListAgainstItselfMarksNothingAndOnlyChangesEmptiesIt)
{
    PlaylistComparison c;
    c.load(0, second);
    c.load(1, second);
    c.compare();
    EXPECT_TRUE(c.markedLines().isEmpty());
    c.keepOnlyChanges();
    EXPECT_TRUE(c.side(1).rows.isEmpty());
    EXPECT_EQ(c.side(1).countLabel, "0 objet(s)");
    EXPECT_FALSE(c.buttons().compare);
}

// Cancelling inside the callback of row 2 stops the comparison before that row is tested. A
// cancelled or missing file choice keeps the rows already loaded.
TEST_F(PlaylistCompareTest, CancelStopsAtOnceAndAMissingOrCancelledChoiceKeepsTheList)
{
    PlaylistComparison c;
    c.load(0, first);
    c.load(1, second);
    int rows = 0;
    c.compare([&](const QString &) {
        if (++rows == 2)
            c.cancel();
    });
    // No row is marked: row 1 matches "Un", and row 2 was never tested.
    EXPECT_EQ(lines(c.side(1), true), QStringList{}); // row 2 was stopped before its test
    EXPECT_TRUE(c.buttons().close);
    EXPECT_FALSE(c.buttons().cancel);
    EXPECT_FALSE(c.sort(1, 0, true) && c.running());

    fakes.prompter.files = {QString()}; // cancelled dialog
    EXPECT_EQ(c.choose(1), QString());
    EXPECT_TRUE(c.side(1).path.isEmpty());
    EXPECT_EQ(c.side(1).rows.size(), 6);
    // Loading a file that does not exist leaves the six rows and their label as they were.
    c.load(1, dir + QStringLiteral("absent.m3u"));
    EXPECT_EQ(c.side(1).rows.size(), 6);
    EXPECT_EQ(c.side(1).countLabel, "6 objet(s)");
}

// Sorts one side by column and direction, and refuses while a comparison is running.
TEST_F(PlaylistCompareTest, SortingFollowsTheColumnAndIsRefusedWhileComparing)
{
    PlaylistComparison c;
    c.load(0, first);
    EXPECT_TRUE(c.sort(0, 0, true));
    EXPECT_EQ(lines(c.side(0)),
              (QStringList{QStringLiteral("/m/a/Cinq.mp3"), QStringLiteral("/m/a/Deux.mp3"), QStringLiteral("/m/a/Un.mp3")}));
    // Sorting column 1 in descending order puts "Un" first.
    EXPECT_TRUE(c.sort(0, 1, false));
    EXPECT_EQ(lines(c.side(0)).first(), QStringLiteral("/m/a/Un.mp3"));
    c.load(1, second);
    bool refused = false;
    // The sort is tried from inside the progress callback, that is, during the comparison.
    c.compare([&](const QString &) { refused = !c.sort(1, 0, true); });
    EXPECT_TRUE(refused);
}

// The marked lines replace the list's content only when the clear callback accepts. The list is
// then stored once, but never for an empty input.
TEST_F(PlaylistCompareTest, TheMarkedLinesGoToTheListUnlessTheClearIsRefused)
{
    MediaList list;
    list.buildLayout();
    PlaylistComparison c;
    c.load(0, first);
    c.load(1, second);
    c.compare();
    int stored = 0;
    const auto store = [&] { ++stored; };
    list.addLine(QStringLiteral("/m/garde.mp3"));
    // The clear is refused, so nothing is added, the earlier line stays, and nothing is stored.
    EXPECT_EQ(showLinesInList(c.markedLines(), list, [] { return false; }, store), 0);
    EXPECT_EQ(list.paths(), QStringList{QStringLiteral("/m/garde.mp3")});
    EXPECT_EQ(stored, 0);

    // This clear accepts and empties the list, which lets the lines go in.
    const auto clear = [&] {
        list.clear();
        return true;
    };
    // The four marked lines go in order, and the second panel shows the count.
    EXPECT_EQ(showLinesInList(c.markedLines(), list, clear, store), 4);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.pathAt(3), QStringLiteral("C:\\Musique\\Quatre.mp3"));
    EXPECT_EQ(list.panel(1), QStringLiteral("4 objet(s)"));
    EXPECT_EQ(stored, 1);
    // An empty input adds nothing and returns 0, with no call to store.
    EXPECT_EQ(showLinesInList({}, list, clear, store), 0);
    EXPECT_EQ(stored, 1); // an empty list is not stored
}

} // namespace
