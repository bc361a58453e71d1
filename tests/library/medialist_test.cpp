/*
 * Tests MediaList and its helper functions: how file names split into fields, how leading markers
 * are stripped, track and compact texts, file categories, lines for present and missing files,
 * column layouts driven by settings, tag reading, the parental filter, the work-table limit,
 * status panels, keys, column widths and sorting. Settings live in the shared config(), so the
 * fixture restores defaults and clears the tag reader both before and after each test.
 * FakeServices records each message box, and the tests count those boxes.
 */
#include "config/configuration.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/worktable.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {
// Expected text for a field that neither the name nor the tag provides: "<Inconnu>" followed by a
// no-break space.
const QString U = QStringLiteral("<Inconnu>\u00A0");

// Google Test builds a fresh fixture for each test, so each test starts with an empty box record
// in fakes.
class MediaListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // An empty reader keeps the tag modes from reading tags left over from an earlier test.
        setListTagReader({});
    }
    void TearDown() override
    {
        setListTagReader({});
        config().resetDefaults();
    }
    // Message boxes go to fakes.prompter.boxes, so the box counts below only include boxes raised
    // in the current test.
    test::FakeServices fakes;
};

// Returns the column headers in display order, so a layout can be compared as a single list.
QStringList headers(const MediaList &l)
{
    QStringList h;
    for (const ColumnDef &c : l.columns())
        h << c.header;
    return h;
}
} // namespace

TEST_F(MediaListTest, FileNameFields)
{
    // A name splits on " - ": with three or more parts they give artist, album, then the rest as
    // title ("Titre - Live"). With two parts they give artist and title. An empty part gives U.
    // Only the extension after the last dot of the file name is removed, so the dotted directory
    // "a.b" and the "Titre.x" stem stay intact.
    struct { QString path; QString artist, album, title; } cases[] = {
        {"/m/Artiste - Album - Titre - Live.mp3", "Artiste", "Album", "Titre - Live"},
        {"/m/Titre.mp3", U, U, "Titre"},
        {"/m/Artiste - Titre.mp3", "Artiste", U, "Titre"},
        {"/m/ - Titre.mp3", U, U, "Titre"},
        {"/m/a.b/Artiste - Titre.x.mp3", "Artiste", U, "Titre.x"},
    };
    // The settings are read once here, so each later config change needs a new
    // ListSettings::current(), as the album cases do.
    const ListSettings s = ListSettings::current();
    for (const auto &c : cases) {
        const LineFields f = fieldsFromFileName(c.path, s);
        EXPECT_EQ(f.artist, c.artist) << c.path.toStdString();
        EXPECT_EQ(f.album, c.album) << c.path.toStdString();
        EXPECT_EQ(f.title, c.title) << c.path.toStdString();
    }

    // In an album directory the directory gives artist and album.
    config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
    // A directory ending in the album extension gives artist and album ("Art", "Alb"), and the
    // whole stem "X - Y" becomes the title.
    const LineFields a = fieldsFromFileName(QStringLiteral("/m/Art - Alb.MAlb/X - Y.mp3"), ListSettings::current());
    EXPECT_EQ(a.artist, QStringLiteral("Art"));
    EXPECT_EQ(a.album, QStringLiteral("Alb"));
    EXPECT_EQ(a.title, QStringLiteral("X - Y"));
    // With Media_View_Path at 0 the directory is ignored, so the file name splits on its own and
    // "X" becomes the artist.
    config().set(u"Media_View_Path", 0);
    const LineFields b = fieldsFromFileName(QStringLiteral("/m/Art - Alb.MAlb/X - Y.mp3"), ListSettings::current());
    EXPECT_EQ(b.artist, QStringLiteral("X"));
}

TEST_F(MediaListTest, PathOfLineText)
{
    // Several leading "<...>" markers are removed one after another. Brackets later in the path
    // are part of the name.
    struct { QString text, path; } cases[] = {
        {"<Inexistant>/m/a.mp3", "/m/a.mp3"},
        {"<Titre similaire>/m/a.mp3", "/m/a.mp3"},
        {"<Inexistant><Tag identique>/m/a.mp3", "/m/a.mp3"},
        // A Linux name may hold ">": only a leading marker goes.
        {"/m/a>b.mp3", "/m/a>b.mp3"},
        {"/m/x - <live> y.mp3", "/m/x - <live> y.mp3"},
        {"<Inexistant>/m/a>b.mp3", "/m/a>b.mp3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pathFromLineText(c.text), c.path) << c.text.toStdString();
}

TEST_F(MediaListTest, TrackCompactAndIcons)
{
    // A bare number is padded to three digits ("7" gives "007"). "7/12", four digits, an empty
    // text and a text with a leading space are all returned unchanged.
    struct { QString in, out; } tracks[] = {{"7", "007"}, {"7/12", "7/12"}, {"12", "012"}, {"1234", "1234"}, {"", ""}, {" 7", " 7"}};
    for (const auto &t : tracks)
        EXPECT_EQ(trackText(t.in), t.out);

    const ListSettings s = ListSettings::current();
    auto fields = [](const QString &title, const QString &artist, const QString &album) {
        LineFields f;
        f.title = title;
        f.artist = artist;
        f.album = album;
        return f;
    };
    // The compact text is the title, then the known fields joined with " - ". Fields equal to U
    // are left out and the title is trimmed (" T " with "A" gives "T - A").
    EXPECT_EQ(compactText(fields(QStringLiteral("T"), U, QStringLiteral("Alb")), s), QStringLiteral("T - Alb"));
    EXPECT_EQ(compactText(fields(QStringLiteral(" T "), QStringLiteral("A"), U), s), QStringLiteral("T - A"));

    const QStringList filter{QStringLiteral("*.mp3"), QStringLiteral("*.flac")};
    // Only the last extension of the file name counts, in any case. "/a.mp3/x" has none and gets
    // the same category as ".txt". "x.tar.ogg" gets the ".mp3" category even though ".ogg" is not
    // in the filter.
    struct { QString path; int icon; } icons[] = {
        {"/a/x.CDA", 4}, {"/a/x.Mp3", 2}, {"/a/x.avi", 3}, {"/a/x.jpg", 5}, {"/a/x.m3u", 6},
        {"/a/x.ini", 7}, {"/a/x.flac", 8}, {"/a/x.txt", 1}, {"/a.mp3/x", 1}, {"/a/x.tar.ogg", 2},
    };
    for (const auto &i : icons)
        EXPECT_EQ(fileCategory(i.path, filter), i.icon) << i.path.toStdString();
}

TEST_F(MediaListTest, LinesOfExistingAndMissingFiles)
{
    // Turns on the four optional columns, which appear between album and file name in the header
    // order checked below.
    config().set(u"LV_ColTaille_Visible", true);
    config().set(u"Fichier_DateCreated", true);
    config().set(u"Fichier_DateModified", true);
    config().set(u"LV_ColExtFile_Visible", true);
    const QString dir = freshDir();
    const QString file = writeFile(dir + QStringLiteral("/Artiste - Titre.mp3"), QByteArray(1234, 'x'));
    MediaList list;
    // addLine returns the new line count. A blank text adds nothing and returns 0.
    ASSERT_EQ(list.addLine(file), 1);
    // A missing file still gets a line, with its fields taken from the name ("Gone").
    ASSERT_EQ(list.addLine(dir + QStringLiteral("/Gone - Album - Song.cda")), 2);
    // A text that already carries the marker stores the bare path, as pathAt(2) shows, and keeps
    // the marker in its last column.
    ASSERT_EQ(list.addLine(QStringLiteral("<Inexistant>") + dir + QStringLiteral("/Old.wav")), 3);
    EXPECT_EQ(list.addLine(QStringLiteral("   ")), 0);
    EXPECT_EQ(headers(list), (QStringList{QStringLiteral("Titre du fichier média"), QStringLiteral("Artiste\u00A0"),
                                          QStringLiteral("Album\u00A0"), QStringLiteral("Ext. fichier"),
                                          QStringLiteral("Taille"), QStringLiteral("Date création"),
                                          QStringLiteral("Date modif."), QStringLiteral("Nom fichier")}));

    const MediaLine &e = list.line(0);
    // Both date columns are expected to equal the file's modification date in dd/MM/yyyy form.
    const QString today = QFileInfo(file).lastModified().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(e.texts, (QStringList{QStringLiteral("Titre"), QStringLiteral("Artiste"), U, QStringLiteral("mp3"),
                                    QStringLiteral("1234"), today, today, file}));
    EXPECT_EQ(e.color, 16757092u);
    EXPECT_EQ(e.icon, 2);

    const MediaLine &m = list.line(1);
    EXPECT_FALSE(m.exists);
    EXPECT_EQ(m.path, dir + QStringLiteral("/Gone - Album - Song.cda"));
    EXPECT_EQ(m.texts.last(), QStringLiteral("<Inexistant>") + m.path);
    EXPECT_EQ(m.texts[4], QString()); // no size for a missing file
    // A missing file shows this fixed date in both date columns.
    EXPECT_EQ(m.texts[5], QStringLiteral("01/01/0001"));
    EXPECT_EQ(m.texts[6], QStringLiteral("01/01/0001"));
    EXPECT_EQ(m.texts[1], QStringLiteral("Gone"));
    EXPECT_EQ(m.color, quint32(config().number(u"FileFM_Cda_ColorF")));
    EXPECT_EQ(list.line(2).texts.last(), QStringLiteral("<Inexistant>") + dir + QStringLiteral("/Old.wav"));
    EXPECT_EQ(list.line(2).color, quint32(config().number(u"FileFM_NotExist_ColorF")));
    EXPECT_EQ(list.pathAt(2), dir + QStringLiteral("/Old.wav"));

    // Rewriting a line in place: the file appeared since.
    writeFile(dir + QStringLiteral("/Old.wav"), "RIFF");
    EXPECT_EQ(list.addLine(list.pathAt(2), 3), 3);
    EXPECT_TRUE(list.line(2).exists);
    EXPECT_EQ(list.count(), 3);
}

TEST_F(MediaListTest, LayoutsFollowModeAndSettings)
{
    MediaList list;
    // Only the title, artist, album and file name columns are shown in the default mode.
    EXPECT_EQ(list.columns().size(), 4); // genre and year only show in the tag modes
    // Display mode 2 is a tag mode, which adds the genre and year columns. The track column is
    // turned on separately.
    config().set(u"Media_View_File", 2);
    config().set(u"LV_ColPiste_Visible", true);
    list.buildLayout();
    EXPECT_EQ(headers(list), (QStringList{QStringLiteral("Titre du fichier média"), QStringLiteral("Artiste\u00A0"),
                                          QStringLiteral("Album\u00A0"), QStringLiteral("Genre"), QStringLiteral("Année"),
                                          QStringLiteral("Piste"), QStringLiteral("Nom fichier")}));
    EXPECT_EQ(list.columns()[0].width, 1800);
    EXPECT_EQ(list.columns()[6].width, 4000);

    // The reduced layout keeps two columns: the compact text gets 5997 of the 6000 list width, and
    // the file name gets 0.
    config().set(u"LV_ColsReduit", true);
    list.setListWidth(6000);
    list.buildLayout();
    ASSERT_EQ(list.columns().size(), 2);
    EXPECT_EQ(list.columns()[0].width, 5997);
    EXPECT_EQ(list.columns()[1].width, 0);
    // addLine returns a count, so subtracting 1 gives the 0-based row.
    const int row = list.addLine(QStringLiteral("/nowhere/Art - Alb - Tit.mp3")) - 1;
    EXPECT_EQ(list.line(row).texts,
              (QStringList{QStringLiteral("Tit - Art - Alb"), QStringLiteral("<Inexistant>/nowhere/Art - Alb - Tit.mp3")}));
}

TEST_F(MediaListTest, TagModeUsesTheReaderAndSwitchingKeepsLines)
{
    // The reader gives a title only in mode 1. It pads the artist with spaces and two NUL
    // characters (7 UTF-16 units), and the list must trim both. The genre has a trailing space
    // that must be trimmed too.
    setListTagReader([](const QString &path, int mode, TagInfo &t) {
        t.title = mode == 1 ? QStringLiteral("v1") : QString(); // empty title falls back to the file name
        t.artist = QString::fromUtf16(u"  Art\0\0", 7);
        t.track = QStringLiteral("7");
        t.genre = QStringLiteral("Rock ");
        return true;
    });
    config().set(u"LV_ColPiste_Visible", true);
    const QString dir = freshDir();
    QStringList files;
    for (const char *n : {"b - x.mp3", "a - y.mp3", "c.mp3"})
        files << writeFile(dir + u'/' + QString::fromLatin1(n), "x");
    files << dir + QStringLiteral("/missing - song.mp3");
    MediaList list;
    for (const QString &f : files)
        list.addLine(f);
    // Before any mode switch the artist comes from the file name "b - x".
    EXPECT_EQ(list.line(0).texts[1], QStringLiteral("b"));

    // setDisplayMode returns true only when the mode actually changes, and it rebuilds the lines
    // without reordering or dropping paths.
    ASSERT_TRUE(list.setDisplayMode(2));
    EXPECT_FALSE(list.setDisplayMode(2));
    EXPECT_EQ(list.paths(), files);
    const int genre = list.columnOf(ListColumn::Genre), track = list.columnOf(ListColumn::Track);
    ASSERT_GT(genre, 0);
    EXPECT_EQ(list.line(0).texts[0], QStringLiteral("b - x"));
    EXPECT_EQ(list.line(0).texts[1], QStringLiteral("Art"));
    EXPECT_EQ(list.line(0).texts[genre], QStringLiteral("Rock"));
    // The reader's "7" is padded through trackText to "007".
    EXPECT_EQ(list.line(0).texts[track], QStringLiteral("007"));
    EXPECT_EQ(list.line(3).texts[1], QStringLiteral("missing")); // a missing file keeps its name fields
    EXPECT_EQ(list.panel(3), QStringLiteral("Tag2"));

    ASSERT_TRUE(list.setDisplayMode(1));
    EXPECT_EQ(list.line(0).texts[0], QStringLiteral("v1"));
    EXPECT_EQ(list.paths(), files);
}

// With position 1, a name that starts with the text, in any case, is refused. With position 2, a
// name that ends with it is refused, the extension apart. A refused line returns 0 and is not
// counted, so the counts run 1, 2, 3 only for accepted lines.
TEST_F(MediaListTest, ParentalFilterHidesFiles)
{
    const QString dir = freshDir();
    const QString x = writeFile(dir + QStringLiteral("/xfile.mp3"), "x");
    const QString y = writeFile(dir + QStringLiteral("/filex.mp3"), "x");
    config().set(u"SafeChild_Activated", true);
    config().set(u"SafeChild_Text", QStringLiteral("X"));
    config().set(u"SafeChild_Pos", 1);
    MediaList list;
    EXPECT_EQ(list.addLine(x), 0);
    EXPECT_EQ(list.addLine(y), 1);
    config().set(u"SafeChild_Pos", 2);
    EXPECT_EQ(list.addLine(x), 2);
    EXPECT_EQ(list.addLine(y), 0);
    config().set(u"SafeChild_Activated", false);
    EXPECT_EQ(list.addLine(y), 3);
}

TEST_F(MediaListTest, MaximumOfMediaFiles)
{
    // Counts from 1 to 999 are raised to 1000. Zero, negative, non-numeric, empty or above-32730
    // texts give 32730. Surrounding spaces are ignored.
    struct { QString text; int max; } cases[] = {
        {"500", 1000}, {"0", 32730}, {"abc", 32730}, {"40000", 32730}, {"3600", 3600}, {"-5", 32730},
        {"32730", 32730}, {" 1200 ", 1200}, {"", 32730},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaCountMaxiFromText(c.text), c.max) << c.text.toStdString();

    // Copying lines into the work table stops at its size with the warning.
    MediaList list;
    for (int i = 0; i < 5; ++i)
        list.addLine(QStringLiteral("/none/%1.mp3").arg(i));
    // The work table is shared, so its capacity is saved here and restored at the end.
    const int saved = workTable().capacity();
    workTable().setCapacity(3);
    // Five lines into a three-entry table: snapshot returns false, keeps the first three lines and
    // raises one warning box. Entries are numbered from 1, so at(1) is the first line and at(4) is
    // empty.
    EXPECT_FALSE(list.snapshot());
    EXPECT_EQ(workTable().count(), 3);
    EXPECT_EQ(workTable().at(1), QStringLiteral("/none/0.mp3"));
    EXPECT_EQ(workTable().at(4), QString());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().title.endsWith(QStringLiteral("Opération impossible")));
    workTable().setCapacity(saved);
}

TEST_F(MediaListTest, StatusPanelsAndDoubleClick)
{
    // The codes "/0" to "/5" have their own words. Any other non-empty text (a playlist name)
    // gives "Liste", and an empty text gives nothing.
    struct { QString mode, word; } words[] = {
        {"/0", "Répertoire"}, {"/1", "Sélection"}, {"/3", "En cours"}, {"/4", "Juke box"},
        {"/5", "CD Audio"}, {"/2", "Liste"}, {"Rock.m3u", "Liste"}, {"", ""},
    };
    for (const auto &w : words)
        EXPECT_EQ(MediaList::listModeWord(w.mode), w.word);

    MediaList list;
    list.setListMode(QStringLiteral("/0"));
    config().set(u"ConfigCheminSon", QStringLiteral("/music/"));
    // Double-clicking panel 2 in directory mode shows the mode word followed by the configured
    // sound path.
    list.panelDoubleClicked(2);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Répertoire\u00A0: /music/"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Information mode actuelle"));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));

    list.setListMode(QStringLiteral("Rock.m3u"));
    list.panelDoubleClicked(2);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("PlayList : Rock.m3u"));
    list.setListMode(QStringLiteral("/2"));
    // In list mode "/2" neither panel raises a box, so the count stays at the two earlier boxes.
    list.panelDoubleClicked(2);
    list.panelDoubleClicked(1);
    EXPECT_EQ(fakes.prompter.boxes.size(), 2u);

    list.addLine(QStringLiteral("/none/a.mp3"));
    list.addLine(QStringLiteral("/none/b.mp3"));
    list.selection()->select(list.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Finishing as a selection switches the mode to "/1". Panel 1 then shows selected lines over
    // total lines ("1/2").
    list.finishAsSelection();
    EXPECT_EQ(list.listMode(), QStringLiteral("/1"));
    EXPECT_EQ(list.panel(2), QStringLiteral("Sélection"));
    EXPECT_EQ(list.panel(1), QStringLiteral("1/2 objet(s)"));
    EXPECT_EQ(list.selectedPaths(), QStringList{QStringLiteral("/none/b.mp3")});
}

TEST_F(MediaListTest, KeysCountAsClicks)
{
    MediaList list;
    list.addLine(QStringLiteral("/none/a.mp3"));
    list.selection()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList clicks;
    QObject::connect(&list, &MediaList::lineClicked, [&](const QString &p) { clicks << p; });
    // Of these three key events, exactly one emits lineClicked, with the current line's path.
    list.keyEvent(Qt::Key_Down, false, Qt::NoModifier);
    list.keyEvent(Qt::Key_Shift, false, Qt::ShiftModifier);
    list.keyEvent(Qt::Key_Control, true, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.value(0), QStringLiteral("/none/a.mp3"));
    EXPECT_EQ(list.panel(1), QStringLiteral("1/1 objet(s)")); // a release with Ctrl held counts the selection

    // A click while the previous one is still handled is ignored.
    int nested = 0;
    // This handler calls click() again while the click is being handled. nested reaching only 1
    // shows the inner click is dropped. The first handler also runs on each click.
    QObject::connect(&list, &MediaList::lineClicked, [&] {
        ++nested;
        list.click();
    });
    list.click();
    EXPECT_EQ(nested, 1);
}

TEST_F(MediaListTest, WidthsFitBoundAndRepair)
{
    config().set(u"LV_ColArtist_WidhtMax", 1000);
    MediaList list;
    // Each character measures 100, so a width below is 100 times the text length plus 180 of
    // padding.
    list.setTextMeasure([](const QString &t) { return int(t.size()) * 100; });
    list.addLine(QStringLiteral("/none/") + QString(50, u'a') + QStringLiteral(" - b.mp3"));
    // The 50-character artist would measure over 5000 but is cut to the configured maximum of
    // 1000. A column whose cells are narrower than its header is sized to the 22-character header.
    list.boundColumnWidths();
    EXPECT_EQ(list.columns()[1].width, 1000); // cut to its maximum
    EXPECT_EQ(list.columns()[0].width, 22 * 100 + 180); // the title "b" is narrower than its header
    EXPECT_EQ(list.columns()[2].width, 10 * 100 + 180); // "<Inconnu>" + nbsp and the padding
    // With auto width off, the noted widths are kept. The artist width is still bounded, and
    // readBackWidths repairs the 10-wide title to 1800 when saving it.
    config().set(u"LV_Col_AutoWidht", false);
    list.noteColumnWidth(0, 10);
    list.noteColumnWidth(1, 3000);
    list.boundColumnWidths();
    EXPECT_EQ(list.columns()[1].width, 1000);
    list.readBackWidths();
    EXPECT_EQ(config().number(u"LV_ColTitle_Widht"), 1800); // repaired
    EXPECT_EQ(config().number(u"LV_ColArtist_Widht"), 1000);

    // Neither fitting nor bounding outside the details view.
    list.setView(MediaList::View::List);
    list.noteColumnWidth(1, 3000);
    list.boundColumnWidths(true);
    EXPECT_EQ(list.columns()[1].width, 3000);
}

// A click on the artist header sorts in French order whatever the locale: "É" with "E", "Œ" as "OE",
// case only between names otherwise equal; a second click reverses the order.
TEST_F(MediaListTest, ColumnSortInFrenchOrder)
{
    MediaList list;
    // Eight artists chosen to test accents, the "Œ" ligature and case-only differences.
    for (const char16_t *artist : {u"Zaz", u"Édith Piaf", u"Odezenne", u"zaz", u"Œuvre Noire", u"Eric", u"Orelsan", u"Edith"})
        list.addLine(QStringLiteral("/nowhere/") + QString::fromUtf16(artist) + QStringLiteral(" - Album - Titre.mp3"));
    const int column = list.columnOf(ListColumn::Artist);
    ASSERT_GE(column, 0);
    const auto artists = [&] {
        QStringList out;
        for (int row = 0; row < list.count(); ++row)
            out << list.data(list.index(row, column), Qt::DisplayRole).toString();
        return out;
    };
    const QStringList ascending{QStringLiteral("Edith"), QStringLiteral("Édith Piaf"), QStringLiteral("Eric"),
                                QStringLiteral("Odezenne"), QStringLiteral("Œuvre Noire"), QStringLiteral("Orelsan"),
                                QStringLiteral("zaz"), QStringLiteral("Zaz")};
    // The first sort is ascending. Sorting the same column again reverses the order exactly.
    list.sortByColumn(column);
    EXPECT_EQ(artists(), ascending);
    list.sortByColumn(column);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(artists(), descending);
}
