// Bookmarks of a video: the section "CHAPTERS" read with its report of unreadable lines, the two places
// of the file and the one planned for a new file, and the editor's commands on hand-written files:
// new, erase, save, delete, the question at closing and the refusal of a second editor.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "playback/bookmarks.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// The lines are given in key order 3, 1, 2 and so on, yet the marks come out sorted by time. A
// line is an error when it has no key, a key of 0 or a letter, or a time part out of range. An
// empty value such as "2=" is skipped without a report. Positions are whole seconds: "1:2:3" gives
// 1*3600 + 2*60 + 3 = 3723, and "100:00:00" gives 360000, so hours are not bounded by a day.
TEST(BookmarkLines, EachNumberedLineWithATimeIsABookmarkAndTheOthersAreReported)
{
    const QStringList lines{
        QStringLiteral("3=00:10:00"),               // no description
        QStringLiteral("1=00:01:30   Générique  "), // description trimmed
        QStringLiteral("2="),                       // empty: not a bookmark, not an error
        QStringLiteral("0=00:00:05 zéro"),          // key not above 0
        QStringLiteral("4=1:2:3 court"),            // short parts still a time
        QStringLiteral("5=00:61:00 trop"),          // minutes out of range
        QStringLiteral("texte libre"),              // no key
        QStringLiteral("6=100:00:00 long"),         // hours beyond a day
        QStringLiteral("x=00:00:01 lettre"),
    };
    const BookmarkRead r = parseBookmarkLines(lines);
    struct Expected {
        const char *time;
        qint64 position;
        const char *description;
    } const expected[] = {
        {"00:01:30", 90, "Générique"},
        {"00:10:00", 600, "<CHAPITRE>"},
        {"1:2:3", 3723, "court"},
        {"100:00:00", 360000, "long"},
    };
    ASSERT_EQ(r.marks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r.marks[i].timeText, QString::fromUtf8(expected[i].time));
        EXPECT_EQ(r.marks[i].position, expected[i].position);
        EXPECT_EQ(r.marks[i].description, QString::fromUtf8(expected[i].description));
    }
    // Each error adds "\nError Line:", its one-based place in the list and the line as written.
    // For example, "0=00:00:05 zéro" is the fourth line. firstErrorLine keeps the first of these
    // places.
    EXPECT_EQ(r.report, QStringLiteral("\nError Line:4 0=00:00:05 zéro\nError Line:6 5=00:61:00 trop"
                                       "\nError Line:7 texte libre\nError Line:9 x=00:00:01 lettre"));
    EXPECT_EQ(r.firstErrorLine, 4);

    // With no error the report is a fixed sentence and firstErrorLine stays 0.
    const BookmarkRead clean = parseBookmarkLines({QStringLiteral("1=00:00:01 a")});
    EXPECT_EQ(clean.report, QStringLiteral("Aucune erreur notable trouvée."));
    EXPECT_EQ(clean.firstErrorLine, 0);
}

TEST(BookmarkLines, TimeTextsHaveTwoDigitsOrMoreAndHoursAlways)
{
    // Hours always have at least two digits and grow past two when needed: 3725 s gives 01:02:05
    // and 360000 s gives 100:00:00. A negative count reads as zeros.
    const std::pair<qint64, const char *> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-3, "00:00:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(bookmarkTimeText(seconds), QString::fromUtf8(text)) << seconds;
}

class BookmarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration is global, so each test starts from defaults and TearDown resets it
        // again.
        config().resetDefaults();
        config().set(u"SafeWinCorbeil", false);
        // Canonical paths ending in '/' let the expected file paths below be built by plain
        // concatenation.
        playlists = QFileInfo(freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
        films = QFileInfo(freshDir(QStringLiteral("films"))).canonicalFilePath() + u'/';
        config().set(u"Playlist_Path", playlists);
        // The bookmark name keeps "Le film.2" and swaps only the last suffix, as the expected "Le
        // film.2.chf" paths show.
        video = writeFile(films + QStringLiteral("Le film.2.avi"), "video");
    }
    void TearDown() override
    {
        config().resetDefaults();
        // Clears the opener set by OneEditorAtATimeAndOnlyForAVideo, whose lambdas capture that
        // test's locals by reference.
        setBookmarkEditorOpener({});
    }

    // A fake player: the editor reads the fixture's position field, and every seek it asks for is
    // pushed onto seeks.
    BookmarkEditor::Player player()
    {
        BookmarkEditor::Player p;
        p.position = [this] { return position; };
        p.seek = [this](double s) { seeks.push_back(s); };
        return p;
    }

    FakeServices fakes;
    QString playlists, films, video;
    double position = 0;
    std::vector<double> seeks;
};

TEST_F(BookmarkTest, TheFileIsLookedForInThePlaylistDirectoryThenBesideTheVideo)
{
    // The candidates always come in this order: the playlist directory first, then the video's own
    // directory.
    const QString inLists = playlists + QStringLiteral("Le film.2.chf"), beside = films + QStringLiteral("Le film.2.chf");
    EXPECT_EQ(bookmarkFileCandidates(video), (QStringList{inLists, beside}));

    struct Case {
        const char *name;
        bool listsFile, besideFile;
        DriveKind mediaDrive;
        bool playlistDir;
        QString expected;
        bool exists;
    } const cases[] = {
        {"both: the playlist directory's", true, true, DriveKind::LocalFixed, true, inLists, true},
        {"beside only", false, true, DriveKind::LocalFixed, true, beside, true},
        {"none: planned beside the video", false, false, DriveKind::LocalFixed, true, beside, false},
        {"none on a removable disk: beside", false, false, DriveKind::Removable, true, beside, false},
        {"none on a CD: in the playlist directory", false, false, DriveKind::Optical, true, inLists, false},
        {"none on a network disk and no playlist directory: none", false, false, DriveKind::Network, false, QString(), false},
    };
    // Both files are removed before each case so that one case's file never reaches the next.
    for (const Case &c : cases) {
        QFile::remove(inLists);
        QFile::remove(beside);
        if (c.listsFile)
            writeFile(inLists, "[CHAPTERS]\r\n");
        if (c.besideFile)
            writeFile(beside, "[CHAPTERS]\r\n");
        // Only the media directory's drive kind is faked. Per the table, a new file is planned
        // beside the video on fixed and removable disks, and in the playlist directory on a CD. A
        // network disk with no playlist directory gives no path at all.
        fakes.volumes.byPrefix.clear();
        fakes.volumes.byPrefix.insert(films, c.mediaDrive);
        config().set(u"Playlist_Path", c.playlistDir ? playlists : QString());
        const BookmarkLocation l = locateBookmarkFile(video);
        EXPECT_EQ(l.path, c.expected) << c.name;
        EXPECT_EQ(l.exists, c.exists) << c.name;
    }
}

TEST_F(BookmarkTest, NoPlaceForANewFileIsSaidAndNothingCanBeSaved)
{
    // With no playlist directory and the video on an optical drive, there is no place for a new
    // file.
    config().set(u"Playlist_Path", QString());
    fakes.volumes.byPrefix.insert(films, DriveKind::Optical);
    BookmarkEditor editor(video, player());
    editor.open();
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Création d'un nouveau fichier Signets\n"
                             "Ce nouveau fichier ne peut pas être créé dans le répertoire du fichier média.\n"
                             "De plus, le répertoire des playlists n'est pas configuré.\n"
                             "Veuillez configurer le répertoire des playlists."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(editor.information(), QStringLiteral("Ce nouveau fichier Signets ne peut pas être sauvegardé!"));
    EXPECT_FALSE(editor.canSave());
    // Adding still works in memory; only saving is refused.
    position = 12;
    EXPECT_TRUE(editor.addAtPlayerPosition());
    editor.closing(); // nothing can be saved: no question
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
}

TEST_F(BookmarkTest, TheEditorAddsErasesAndSavesTheSectionInListOrder)
{
    const QString file = films + QStringLiteral("Le film.2.chf");
    // The section header is found in lower case too. The lines before it, including another
    // section, must come back unchanged on save.
    writeFile(file, "; notes\r\n[Autre]\r\nclé=valeur\r\n[chapters]\r\n2=00:20:00 Milieu\r\n1=00:00:05\r\n");
    BookmarkEditor editor(video, player());
    editor.open();
    EXPECT_EQ(editor.file(), file);
    EXPECT_EQ(editor.information(), QStringLiteral("Aucune erreur notable trouvée."));
    ASSERT_EQ(editor.marks().size(), 2u);
    // Marks are sorted by time, so index 0 is the one at 00:00:05. Its line has no description, so
    // it reads "<CHAPITRE>".
    EXPECT_EQ(editor.selected(), 0);
    EXPECT_EQ(editor.description(), QStringLiteral("<CHAPITRE>"));

    // goTo takes an index into the sorted marks. Index 1 is 00:20:00, so the player is asked to
    // seek to 1200 seconds.
    editor.goTo(1);
    EXPECT_EQ(seeks, std::vector<double>{1200});

    // "&Nouveau" at 1:05:07.8 of the video, then at a time that has a bookmark already.
    position = 3907.8;
    EXPECT_TRUE(editor.addAtPlayerPosition());
    EXPECT_EQ(editor.selected(), 2);
    // The position is cut to whole seconds: 3907.8 s is 3600 + 300 + 7 and gives 01:05:07.
    EXPECT_EQ(editor.marks()[2].timeText, QStringLiteral("01:05:07"));
    EXPECT_EQ(editor.description(), QStringLiteral("<NOUVEAU CHAPITRE>"));
    position = 1200.5;
    // 1200.5 s also cuts to 00:20:00, which already has a mark, so nothing is added and the count
    // stays 3.
    EXPECT_FALSE(editor.addAtPlayerPosition());
    EXPECT_EQ(editor.marks().size(), 3u);
    position = 60;
    EXPECT_TRUE(editor.addAtPlayerPosition());
    // 60 s falls between 5 s and 1200 s, so the new mark lands at index 1 and becomes the selected
    // one.
    EXPECT_EQ(editor.selected(), 1); // sorted by time
    editor.setDescription(QStringLiteral("Début\nsuite"));
    EXPECT_EQ(editor.description(), QStringLiteral("Début suite"));

    // "&Effacer": the bookmark now in that place becomes selected, else the last one.
    editor.select(3);
    // The marks are now at 5, 60, 1200 and 3907 s. Erasing index 3 removes the last mark, so the
    // selection falls back to index 2.
    editor.eraseSelected();
    EXPECT_EQ(editor.selected(), 2);
    EXPECT_TRUE(editor.modified());

    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.modified());
    // Only the section is rewritten. Its keys are renumbered from 1 in time order, and the header
    // keeps the file's own lower case.
    EXPECT_EQ(readFile(file), QByteArray("; notes\r\n[Autre]\r\nclé=valeur\r\n[chapters]\r\n1=00:00:05 <CHAPITRE>\r\n"
                                         "2=00:01:00 Début suite\r\n3=00:20:00 Milieu\r\n"));

    // All erased: nothing to save.
    for (int i = 0; i < 3; ++i)
        editor.eraseSelected();
    // After the last erase no mark is selected and the description field is disabled.
    EXPECT_EQ(editor.selected(), -1);
    EXPECT_FALSE(editor.descriptionEnabled());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Aucun signet n'est affecté : Enregistrement annulé."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
}

TEST_F(BookmarkTest, ANewFileIsCreatedBesideTheVideoAndUnreadableLinesAreReported)
{
    BookmarkEditor editor(video, player());
    editor.open();
    const QString planned = films + QStringLiteral("Le film.2.chf");
    // No file exists yet, so the information names the planned path beside the video.
    EXPECT_EQ(editor.information(), QStringLiteral("Ce nouveau fichier Signets sera créé dans: ") + planned);
    position = 5;
    editor.addAtPlayerPosition();
    ASSERT_TRUE(editor.save());
    // A created file gets the header "[CHAPTERS]" and CR LF line ends.
    EXPECT_EQ(readFile(planned), QByteArray("[CHAPTERS]\r\n1=00:00:05 <NOUVEAU CHAPITRE>\r\n"));

    writeFile(planned, "[CHAPTERS]\r\n1=00:00:05 a\r\n2=5h 0 b\r\n");
    editor.loadFile(planned);
    EXPECT_EQ(editor.marks().size(), 1u);
    EXPECT_EQ(editor.information(), QStringLiteral("\nError Line:2 2=5h 0 b"));
    EXPECT_TRUE(fakes.prompter.last().text.contains(
        QStringLiteral("Procédure : Signets_Convert_TabSect_TabSignetsCHF\nSignet : n°2")));
}

TEST_F(BookmarkTest, ClosingWithChangesAsksAndOnlyNoLeavesTheFile)
{
    const QString file = films + QStringLiteral("Le film.2.chf");
    const QByteArray before = "[CHAPTERS]\r\n1=00:00:05 a\r\n";
    // The same edit is closed twice, once answering No and once Yes. Each pass rewrites the file
    // first, so the No case can be checked against the original bytes.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        writeFile(file, before);
        BookmarkEditor editor(video, player());
        editor.open();
        position = 7;
        editor.addAtPlayerPosition();
        fakes.prompter.answers = {answer};
        editor.closing();
        EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Voulez-vous sauvegarder le fichier Signets modifié?"));
        EXPECT_EQ(fakes.prompter.last().buttons(), Box::YesNo);
        EXPECT_EQ(readFile(file), answer == Answer::No ? before : QByteArray("[CHAPTERS]\r\n1=00:00:05 a\r\n2=00:00:07 <NOUVEAU CHAPITRE>\r\n"));
    }
    // An editor with no changes closes without any box.
    const size_t boxes = fakes.prompter.boxes.size();
    BookmarkEditor unchanged(video, player());
    unchanged.open();
    unchanged.closing();
    EXPECT_EQ(fakes.prompter.boxes.size(), boxes);
}

TEST_F(BookmarkTest, DeletingTheFileAsksFirstAndRefusesWhatCannotBeDeleted)
{
    const QString file = playlists + QStringLiteral("Le film.2.chf");
    writeFile(file, "[CHAPTERS]\r\n1=00:00:05 a\r\n");
    BookmarkEditor editor(video, player());
    editor.open();
    EXPECT_EQ(editor.existingFiles(), QStringList{file});

    // A file on a network drive cannot be deleted. The fake drive is cleared right after so the
    // next steps can delete.
    fakes.volumes.byPrefix.insert(playlists, DriveKind::Network);
    EXPECT_FALSE(editor.deleteFile());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Ce fichier Signets ne peut pas être effacer de ce support."));
    fakes.volumes.byPrefix.clear();

    fakes.prompter.answers = {Answer::No};
    EXPECT_FALSE(editor.deleteFile());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Désirez-vous réellement supprimer ce fichier Signets ?"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Suppression de fichier"));
    EXPECT_TRUE(QFileInfo::exists(file));

    fakes.prompter.answers = {Answer::Yes};
    EXPECT_TRUE(editor.deleteFile());
    EXPECT_FALSE(QFileInfo::exists(file));
    // A second delete finds no file and says so.
    EXPECT_FALSE(editor.deleteFile());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Ce fichier Signets n'existe pas."));
}

TEST_F(BookmarkTest, OneEditorAtATimeAndOnlyForAVideo)
{
    int shown = 0;
    bool open = false;
    // The callbacks stand in for the window: isOpen reports the local flag, show counts the
    // editors handed over, and close counts closings.
    BookmarkEditorOpener o;
    o.isOpen = [&] { return open; };
    o.show = [&](std::unique_ptr<BookmarkEditor> e) {
        ++shown;
        EXPECT_EQ(e->mediaPath(), video);
    };
    int closed = 0;
    o.close = [&] { ++closed; };
    setBookmarkEditorOpener(o);
    closeBookmarkEditor();
    EXPECT_EQ(closed, 0); // none open
    // With false as the second argument nothing is shown, in line with the test's name, which
    // limits editors to a video.
    openBookmarkEditor(video, false, player());
    EXPECT_EQ(shown, 0);
    openBookmarkEditor(video, true, player());
    EXPECT_EQ(shown, 1);
    // While an editor is reported open, a second open is refused with a box and show is not
    // called.
    open = true;
    openBookmarkEditor(video, true, player());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Editeur de signets\nUne seul fenêtre de ce type peut "
                                                         "être ouverte.\nVeuillez d'abord fermer la fenêtre de signets actuelle."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    closeBookmarkEditor(); // the shut-down closes the open one
    EXPECT_EQ(closed, 1);
}

} // namespace
