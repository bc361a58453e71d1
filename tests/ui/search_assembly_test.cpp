// Searching the collection in the running program: the search dialog's comparisons, fields and zones, the
// list put back when nothing is found, similar files, new files since a typed date and "A&tteindre...".
// The dialogs are answered by the test through their askers.
#include "app/commands.h"
#include "app/listmenu.h"
#include "app/mainsession.h"
#include "app/picturecommands.h"
#include "app/princip.h"
#include "app/searchcommands.h"
#include "app/selectorcommands.h"
#include "config/configuration.h"
#include "library/disksearch.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/screenmemory.h"
#include "library/worktable.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "ui/runningprogram.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

namespace {

class SearchAssemblyTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        test::RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        music = canonicalDir(QStringLiteral("music"));
        other = canonicalDir(QStringLiteral("other"));
        // File-name mode: "artist - album - title".
        writeFiles(music, {"The Beatles - Abbey Road - Something.mp3", "The Beatles - Help! - Help.mp3",
                           "The Rolling Stones - Goats Head Soup - Angie.mp3", "Robert Wyatt - Rock Bottom - Sea Song.mp3",
                           "Queen - Jazz - Bicycle Race.mp3", "queen - Jazz - bicycle race .mp3",
                           "Queen - Jazz - Bicycle Race.avi"},
                   32);
        writeFiles(other, {"Solo.mp3", "Duo.mp3"}, 32);
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3;*.avi"));
        config().set(u"Media_View_File", 0);
        session->mediaList().setDisplayMode(0);
        session->buildSelector(true);
        fakes.prompter.boxes.clear();
    }
    void TearDown() override
    {
        setChoiceAsker({});
        test::RunningProgram::TearDown();
    }
    MediaList &list() { return session->mediaList(); }
    QStringList names() const
    {
        QStringList out;
        for (const QString &p : session->mediaList().paths())
            out << QFileInfo(p).fileName();
        return out;
    }
    // The list shows `other` as a playlist-like view of its own: mode, playlist and panels to get back.
    void showOther()
    {
        list().setListMode(QStringLiteral("/0"));
        MediaLister(list()).listDirectory(other, QStringLiteral("*.mp3"), false, false, true);
        session->setShownPlaylist(QStringLiteral("/pl/liste.m3u"));
        list().setListMode(QStringLiteral("Liste.m3u"));
        session->princip().setListMode(QStringLiteral("Liste.m3u"));
        list().setPanel(4, QStringLiteral("quatrième"));
    }
    // The dialog answered: the callback fills it, then "O&K" is pressed once.
    void answerSearch(std::function<void(FileSearchDialogState &)> fill, bool *accepted = nullptr)
    {
        setFileSearchAsker([fill, accepted](FileSearchDialogState &s) {
            fill(s);
            const bool ok = s.accept();
            if (accepted)
                *accepted = ok;
        });
    }
    void choose(const QString &key, std::vector<ChoiceEntry> *shown = nullptr, QString *title = nullptr)
    {
        setChoiceAsker([key, shown, title](const QString &t, const std::vector<ChoiceEntry> &entries, int) {
            if (shown)
                *shown = entries;
            if (title)
                *title = t;
            return key;
        });
    }
    // The counts of the list reach the window's rules once its events ran.
    void settle() { QCoreApplication::processEvents(); }
    void selectRow(const QString &name)
    {
        settle();
        const int row = int(names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        list().selection()->setCurrentIndex(list().index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list().click();
    }

    QString music, other;
};

} // namespace

TEST_F(SearchAssemblyTest, TitleInAllFieldsFindsTheArtistWithoutCaseButNotWithCase)
{
    showOther();
    const int screens = session->screens().count();
    answerSearch([](FileSearchDialogState &s) {
        s.setText(0, QStringLiteral("beatles"));
        s.setZone(SearchZone::MediaDirs);
    });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(names(), (QStringList{"The Beatles - Abbey Road - Something.mp3", "The Beatles - Help! - Help.mp3"}));
    EXPECT_EQ(list().listMode(), QStringLiteral("/1"));
    EXPECT_EQ(session->screens().count(), screens + 1);

    // With case: nothing, and the list, its mode, playlist and panels come back.
    showOther();
    const QStringList before = list().paths();
    answerSearch([](FileSearchDialogState &s) { s.setComparison(Comparison::MatchCase); });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Aucune chanson n'a été trouvée."));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));
    EXPECT_EQ(list().paths(), before);
    EXPECT_EQ(list().listMode(), QStringLiteral("Liste.m3u"));
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("Liste.m3u"));
    EXPECT_EQ(session->shownPlaylist(), QStringLiteral("/pl/liste.m3u"));
    EXPECT_EQ(list().panel(4), QStringLiteral("quatrième"));
}

// On the disks: the walk of the fixed disks (here the test's own directories) lists the files first.
TEST_F(SearchAssemblyTest, TheZoneOfTheDisksWalksThemAndFindsNothingOutsideTheFilter)
{
    setFixedDiskRootsOverride(QStringList{music, other});
    showOther();
    answerSearch([](FileSearchDialogState &s) {
        EXPECT_TRUE(s.zoneEnabled(SearchZone::Disks));
        s.setText(0, QStringLiteral("Solo"));
        s.setZone(SearchZone::Disks);
    });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    EXPECT_EQ(list().paths(), QStringList{other + QStringLiteral("Solo.mp3")});
    // A text file is not a media file: nothing, and the list is back.
    test::writeFile(other + QStringLiteral("Angie notes.txt"), "x");
    showOther();
    const QStringList before = list().paths();
    answerSearch([](FileSearchDialogState &s) { s.setText(0, QStringLiteral("notes")); });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(list().paths(), before);
    EXPECT_EQ(list().listMode(), QStringLiteral("Liste.m3u"));
    setFixedDiskRootsOverride(std::nullopt);
}

// "&Y compris dans " the CD player settings file: its tracks join the lines searched and keep their marker.
TEST_F(SearchAssemblyTest, TheTracksOfTheCdDatabaseAreSearchedToo)
{
    const QString database = test::writeFile(other + QStringLiteral("cdplayer.ini"),
                                              "[4A0B2C03]\r\nartist=Trio\r\ntitle=Premier\r\nnumtracks=2\r\n"
                                              "0=Ouverture\r\n1=Something else\r\n");
    config().set(u"MediaFile_CDA_DataBase", database);
    answerSearch([](FileSearchDialogState &s) {
        EXPECT_EQ(s.includeCdCaption(), QStringLiteral("&Y compris dans cdplayer.ini"));
        EXPECT_TRUE(s.includeCdEnabled());
        s.setText(0, QStringLiteral("something"));
        s.setIncludeCd(true);
    });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(list().count(), 2);
    EXPECT_EQ(list().pathAt(0), music + QStringLiteral("The Beatles - Abbey Road - Something.mp3"));
    EXPECT_EQ(list().line(1).texts.last(), QStringLiteral("<cda*MsId=4A0B2C03*T=002>Trio - Premier - Something else.cda"));

    // In the lines shown: nothing found leaves them as they were, without the tracks.
    showOther();
    const QStringList before = list().paths();
    fakes.prompter.boxes.clear();
    answerSearch([](FileSearchDialogState &s) {
        s.setText(0, QStringLiteral("absent"));
        s.setZone(SearchZone::View);
        s.setIncludeCd(true);
    });
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(list().paths(), before);
    EXPECT_EQ(list().listMode(), QStringLiteral("Liste.m3u"));
}

TEST_F(SearchAssemblyTest, PerFieldAllCriteriaMustPassAndSoundComparesCodes)
{
    const struct {
        const char *name;
        QString title, artist, album;
        Comparison comparison;
        QStringList expected;
    } cases[] = {
        {"title and album", QStringLiteral("help"), {}, QStringLiteral("help"), Comparison::Normal,
         {"The Beatles - Help! - Help.mp3"}},
        {"title passes, album not", QStringLiteral("help"), {}, QStringLiteral("abbey"), Comparison::Normal, {}},
        {"artist by sound", {}, QStringLiteral("Rupert Wiat"), {}, Comparison::Sound,
         {"Robert Wyatt - Rock Bottom - Sea Song.mp3"}},
        {"exact case on the artist", {}, QStringLiteral("queen"), {}, Comparison::MatchCase,
         {"queen - Jazz - bicycle race .mp3"}},
    };
    for (const auto &c : cases) {
        list().setListMode(QStringLiteral("/0"));
        MediaLister(list()).listDirectory(music, config().text(u"Media_File_Filter"), false, false, true);
        fakes.prompter.boxes.clear();
        answerSearch([&c](FileSearchDialogState &s) {
            s.setText(0, c.title);
            s.setText(1, c.artist);
            s.setText(2, c.album);
            s.setAllFields(false);
            s.setComparison(c.comparison);
            s.setZone(SearchZone::View);
        });
        ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
        if (c.expected.isEmpty()) {
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << c.name;
            EXPECT_EQ(list().count(), 7) << c.name; // the list searched stays
        } else {
            EXPECT_EQ(names(), c.expected) << c.name;
        }
    }
}

TEST_F(SearchAssemblyTest, TheDialogAsksForACriterionAndKeepsItsStateForTheRun)
{
    std::vector<SearchDialogMemory> seen;
    bool firstAccept = true;
    setFileSearchAsker([&](FileSearchDialogState &s) {
        SearchDialogMemory m;
        m.title = s.text(0);
        m.artist = s.text(1);
        m.comparison = s.comparison();
        m.allFields = s.allFields();
        m.zone = s.zone();
        seen.push_back(m);
        if (seen.size() == 1) {
            firstAccept = s.accept(); // nothing typed
            // Typing in the artist box chooses each field its criterion; emptying it goes back.
            s.setText(1, QStringLiteral("x"));
            EXPECT_FALSE(s.allFields());
            EXPECT_TRUE(s.marked(1));
            s.setText(1, QString());
            EXPECT_TRUE(s.allFields());
            s.setText(1, QStringLiteral("Stones"));
            s.setComparison(Comparison::Sound);
            s.setComparison(Comparison::Normal);
            s.setZone(SearchZone::View);
            EXPECT_TRUE(s.accept());
        }
    });
    list().clear();
    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(firstAccept);
    ASSERT_GE(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.boxes[0].text,
              QStringLiteral("Aucun critère n'est spécifié.\nEcrivez un critère ou cliquez sur 'Annuler'."));
    // The first opening's defaults: plain, title in all fields, all media directories (the list was empty,
    // so the zone of the list could not be chosen and stayed on the directories).
    EXPECT_EQ(seen[0].comparison, Comparison::Normal);
    EXPECT_TRUE(seen[0].allFields);
    EXPECT_EQ(seen[0].zone, SearchZone::MediaDirs);
    EXPECT_EQ(names(), QStringList{"The Rolling Stones - Goats Head Soup - Angie.mp3"});

    ASSERT_TRUE(session->princip().run(u"MNEditionRechercher"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].artist, QStringLiteral("Stones"));
    EXPECT_FALSE(seen[1].allFields);
    EXPECT_EQ(seen[1].zone, SearchZone::MediaDirs); // the list has lines now, but the zone kept was the directories'
}

TEST_F(SearchAssemblyTest, SimilarFilesOnlyAmongTheSameKindOfFile)
{
    list().setListMode(QStringLiteral("/0"));
    MediaLister(list()).listDirectory(music, config().text(u"Media_File_Filter"), false, false, true);
    const int screens = session->screens().count();
    const QStringList listed = names();
    std::vector<ChoiceEntry> shown;
    QString title;
    choose(QStringLiteral("similaires"), &shown, &title);
    ASSERT_TRUE(session->princip().run(u"MNEditionAutresRecherches"));
    EXPECT_EQ(title, QStringLiteral("Autres recherches"));
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[5].caption, QStringLiteral("Rechercher fichiers simi&laires parmi liste affichée"));
    // The two audio files of Queen differ only by case and a trailing blank; the video is another kind.
    QStringList queen{"Queen - Jazz - Bicycle Race.mp3", "queen - Jazz - bicycle race .mp3"};
    if (listed.indexOf(queen[0]) > listed.indexOf(queen[1]))
        std::swap(queen[0], queen[1]); // the group in the order of the list
    EXPECT_EQ(names(), queen);
    EXPECT_EQ(list().listMode(), QStringLiteral("/1"));
    EXPECT_EQ(session->screens().count(), screens + 1);
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // No similar pair left once one of them is gone from the list.
    list().selection()->clearSelection();
    MediaLister(list()).listDirectory(other, QStringLiteral("*.mp3"), false, false, true);
    list().setPanel(4, QStringLiteral("avant"));
    settle();
    ASSERT_TRUE(session->princip().run(u"MNEditionAutresRecherches"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Aucune similitude n'a été trouvée."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 Recherche de fichiers similaires"));
    EXPECT_EQ(list().panel(4), QString());
    EXPECT_EQ(list().count(), 2);

    // One line: nothing to compare.
    list().clear();
    list().addLine(other + QStringLiteral("Solo.mp3"));
    settle();
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(session->princip().run(u"MNEditionAutresRecherches"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Au moins 2 fichiers doivent être affichés dans la liste."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
}

// Streams made by lame: a Xing header marks the variable ones; only names ending in "mp3" (any case) are read.
TEST_F(SearchAssemblyTest, VariableBitRateFilesAmongTheListShown)
{
    const QString wav = other + QStringLiteral("noise.wav");
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                      QStringLiteral("-c"), QStringLiteral("2"), wav,
                                                      QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("pinknoise")}));
    const QString vbr = other + QStringLiteral("variable.mp3"), cbr = other + QStringLiteral("constant.mp3");
    ASSERT_TRUE(test::runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("2"), wav, vbr}));
    ASSERT_TRUE(test::runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--cbr"), QStringLiteral("-b"),
                                                      QStringLiteral("128"), wav, cbr}));
    const QString upper = other + QStringLiteral("VARIABLE 2.MP3"), renamed = other + QStringLiteral("variable.avi");
    ASSERT_TRUE(QFile::copy(vbr, upper));
    ASSERT_TRUE(QFile::copy(vbr, renamed));
    const auto fill = [&](const QStringList &paths) {
        list().clear();
        for (const QString &p : paths)
            list().addLine(p);
        list().setPanel(4, QStringLiteral("avant"));
        settle();
    };
    fill({cbr, vbr, music + QStringLiteral("Queen - Jazz - Bicycle Race.mp3"), renamed, upper});
    choose(QStringLiteral("vbr"));
    ASSERT_TRUE(session->princip().run(u"MNEditionAutresRecherches"));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(names(), (QStringList{"variable.mp3", "VARIABLE 2.MP3"}));

    // Nothing variable: a box, and the list as it was.
    fill({cbr, renamed});
    ASSERT_TRUE(session->princip().run(u"MNEditionAutresRecherches"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Recherche de BitRad Variable (VBR) dans MP3\nAucun fichier n'a été trouvé."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012"));
    EXPECT_EQ(names(), (QStringList{"constant.mp3", "variable.avi"}));
    EXPECT_EQ(list().panel(4), QStringLiteral("avant"));
}

TEST_F(SearchAssemblyTest, NewFilesSinceATypedDateAndTheListBackWithItsModeWhenNone)
{
    const QDate today = QDate::currentDate();
    // Today, typed with dots and a short year: every file of the media directory was made today.
    showOther();
    fakes.prompter.inputs = {today.toString(QStringLiteral("d.M.yy"))};
    ASSERT_TRUE(session->princip().run(u"MNEditionNouveautes"));
    // The input box only (style -1 in the record), with today's date as it is typed.
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().style, -1);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Nouveauté"));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Inscrire la date des fichiers sous la forme '") +
                                              today.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("' :"));
    EXPECT_EQ(list().count(), 7);
    EXPECT_EQ(list().listMode(), QStringLiteral("/1"));
    EXPECT_EQ(list().panel(4), QStringLiteral("quatrième")); // the fourth panel gets its text back

    // Tomorrow: nothing; the list, its mode, its playlist and its panels come back.
    showOther();
    list().setPanel(1, QStringLiteral("2 objet(s)"));
    const QStringList before = list().paths();
    fakes.prompter.inputs = {today.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))};
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(session->princip().run(u"MNEditionNouveautes"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Aucun fichier média n'a été trouvée."));
    EXPECT_EQ(list().paths(), before);
    EXPECT_EQ(list().listMode(), QStringLiteral("Liste.m3u"));
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("Liste.m3u"));
    EXPECT_EQ(session->shownPlaylist(), QStringLiteral("/pl/liste.m3u"));
    EXPECT_EQ(list().panel(1), QStringLiteral("2 objet(s)"));
    EXPECT_EQ(list().panel(4), QStringLiteral("quatrième"));

    // A date that is none, and a blank answer.
    fakes.prompter.boxes.clear();
    fakes.prompter.inputs = {QStringLiteral("31/02/2024"), QStringLiteral("   ")};
    ASSERT_TRUE(session->princip().run(u"MNEditionNouveautes"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Recherche annulée ou partiellement incorrecte."));
    EXPECT_EQ(list().paths(), before);
    ASSERT_TRUE(session->princip().run(u"MNEditionNouveautes"));
    EXPECT_EQ(fakes.prompter.boxes.size(), 3u); // the input box alone
    EXPECT_EQ(list().paths(), before);
}

TEST_F(SearchAssemblyTest, GoToTheArtistTheAlbumOrTheDirectoryOfTheSelectedLine)
{
    list().setListMode(QStringLiteral("/0"));
    MediaLister(list()).listDirectory(music, config().text(u"Media_File_Filter"), false, false, true);
    selectRow(QStringLiteral("The Beatles - Help! - Help.mp3"));
    std::vector<ChoiceEntry> shown;
    QString title;
    choose(QStringLiteral("artist"), &shown, &title);
    ASSERT_TRUE(session->princip().run(u"MNEditionAtteindre"));
    EXPECT_EQ(title, QStringLiteral("Atteindre"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Artiste\u00A0 : 'The Beatles' dans le(s) répertoire(s) configuré(s)"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Album\u00A0 : 'Help!' dans le(s) répertoire(s) configuré(s)"));
    EXPECT_EQ(shown[2].caption, QStringLiteral("Répertoire\u00A0 : ") + music);
    EXPECT_FALSE(shown[0].disabled || shown[1].disabled || shown[2].disabled);
    EXPECT_EQ(names(), (QStringList{"The Beatles - Abbey Road - Something.mp3", "The Beatles - Help! - Help.mp3"}));
    EXPECT_EQ(session->selectorCommands().selectedTexts().first, QStringLiteral("The Beatles"));

    // The album, from the list's pop-up menu.
    selectRow(QStringLiteral("The Beatles - Abbey Road - Something.mp3"));
    choose(QStringLiteral("album"));
    ListMenu &menu = session->listMenu();
    menu.open(list(), false);
    menu.run(ListMenuItem::GoTo);
    EXPECT_EQ(names(), QStringList{"The Beatles - Abbey Road - Something.mp3"});

    // The directory: listed in mode "/0" and stored; the picture of the selected file is shown again.
    const QString folder = test::writeFile(music + QStringLiteral("folder.jpg"), "jpeg");
    config().set(u"ImgAssociated", true);
    config().set(u"RepFM_ImgFolder_Affiche", true);
    settle();
    list().selection()->setCurrentIndex(list().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(session->pictureCommands().shown().path.isEmpty());
    const int screens = session->screens().count();
    choose(QStringLiteral("directory"));
    ASSERT_TRUE(session->princip().run(u"MNEditionAtteindre"));
    EXPECT_EQ(list().count(), 7);
    EXPECT_EQ(list().listMode(), QStringLiteral("/0"));
    EXPECT_EQ(session->screens().count(), screens + 1);
    EXPECT_EQ(QFileInfo(session->pictureCommands().shown().path).fileName(), QStringLiteral("folder.jpg"));
    config().set(u"ImgAssociated", false);

    // A file without artist or album in its name: those entries are disabled; an artist the tree does not
    // know (the file came after the tree was built) gives the message.
    writeFiles(music, {"Nouveau - Inconnu - Titre.mp3"}, 8);
    list().clear();
    list().addLine(other + QStringLiteral("Solo.mp3"));
    list().addLine(music + QStringLiteral("Nouveau - Inconnu - Titre.mp3"));
    selectRow(QStringLiteral("Solo.mp3"));
    choose(QString(), &shown);
    ASSERT_TRUE(session->princip().run(u"MNEditionAtteindre"));
    EXPECT_TRUE(shown[0].disabled);
    EXPECT_TRUE(shown[1].disabled);
    EXPECT_FALSE(shown[2].disabled);
    selectRow(QStringLiteral("Nouveau - Inconnu - Titre.mp3"));
    choose(QStringLiteral("artist"));
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(session->princip().run(u"MNEditionAtteindre"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Atteindre Artiste\u00A0\nAucune référence 'Nouveau' n'a été trouvée."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(list().count(), 2);
}

