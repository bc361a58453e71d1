// Audio CD tracks: the table of contents read from the bytes a drive gives (captured answers and broken
// ones), the "TrackNN.cda" lines of a drive and of an empty drive, the CD title database read from a file
// made here with the names it gives (numbers, various artists, missing titles, a bounded count), and the
// listing of the database into the media file list with its messages and panels.
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "config/appdirs.h"
#include "playback/cdaudio.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Builds a byte array from a list of byte values, each cut to a char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// An enhanced CD as a drive answers READ TOC (format 0, LBA): three audio tracks, a data track, the
// lead-out.
const QByteArray kEnhancedCd = bytes({
    0x00, 0x2A, 0x01, 0x04,
    0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x10, 0x02, 0x00, 0x00, 0x00, 0x3A, 0x98,
    0x00, 0x10, 0x03, 0x00, 0x00, 0x00, 0x8C, 0xA0,
    0x00, 0x14, 0x04, 0x00, 0x00, 0x01, 0x2C, 0x00,
    0x00, 0x10, 0xAA, 0x00, 0x00, 0x02, 0x10, 0x00,
});

// The lead-out gives no track, so four remain, and the fourth is marked as data. cdTrackFileNames
// names only the audio tracks, each with a two-digit number.
TEST(CdToc, ReadsTheAudioTracksOfACapturedAnswer)
{
    QList<CdTocTrack> tracks;
    ASSERT_TRUE(parseCdToc(kEnhancedCd, tracks));
    ASSERT_EQ(tracks.size(), 4); // the lead-out is no track
    EXPECT_EQ(tracks[1].number, 2);
    EXPECT_EQ(tracks[1].lba, 15000u);
    EXPECT_TRUE(tracks[3].data);
    EXPECT_FALSE(tracks[2].data);
    EXPECT_EQ(cdTrackFileNames(tracks),
              (QStringList{QStringLiteral("Track01.cda"), QStringLiteral("Track02.cda"), QStringLiteral("Track03.cda")}));
}

TEST(CdToc, RefusesBytesThatAreNoAnswer)
{
    // Each case gives the bytes, whether the parse must succeed and how many tracks must come out.
    // Every refused case also expects an empty list.
    struct Case {
        const char *name;
        QByteArray bytes;
        bool ok;
        int tracks;
    };
    const QByteArray oneTrack = bytes({0x00, 0x12, 0x01, 0x01, 0x00, 0x10, 0x01, 0x00, 0, 0, 0, 0,
                                       0x00, 0x10, 0xAA, 0x00, 0, 0, 0x10, 0x00});
    // The one-track answer followed by two extra bytes, which must not disturb the parse.
    QByteArray trailing = oneTrack;
    trailing.append(bytes({0x55, 0x55}));
    const Case cases[] = {
        {"empty (no disc)", QByteArray(), false, 0},
        {"header cut", bytes({0x00, 0x0A, 0x01}), false, 0},
        {"length beyond the bytes", kEnhancedCd.left(30), false, 0},
        {"length not whole descriptors", bytes({0x00, 0x05, 0x01, 0x01, 0, 0x10, 0x01}), false, 0},
        {"first track 0", bytes({0x00, 0x02, 0x00, 0x01}), false, 0},
        {"last before first", bytes({0x00, 0x02, 0x05, 0x04}), false, 0},
        {"last above 99", bytes({0x00, 0x02, 0x01, 0x64}), false, 0},
        {"header alone", bytes({0x00, 0x02, 0x01, 0x01}), true, 0},
        {"one track", oneTrack, true, 1},
        {"bytes after the answer", trailing, true, 1},
        {"number outside the header's range",
         bytes({0x00, 0x12, 0x01, 0x01, 0, 0x10, 0x07, 0, 0, 0, 0, 0, 0, 0x10, 0x01, 0, 0, 0, 0, 0}), true, 1},
        {"a number given twice",
         bytes({0x00, 0x12, 0x01, 0x01, 0, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 0x10, 0x01, 0, 0, 0, 0, 9}), true, 1},
    };
    for (const Case &c : cases) {
        QList<CdTocTrack> tracks;
        // The last two cases are still accepted but keep a single track.
        EXPECT_EQ(parseCdToc(c.bytes, tracks), c.ok) << c.name;
        EXPECT_EQ(tracks.size(), c.tracks) << c.name;
    }
}

class CdListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration is global, so it is reset both before and after each test.
        config().resetDefaults();
        list.buildLayout();
    }
    void TearDown() override
    {
        // Some tests point the store hook at a lambda over their own locals. Clearing it keeps it
        // from outliving them.
        listingHooks().storeScreen = nullptr;
        config().resetDefaults();
    }
    FakeServices fakes;
    MediaList list;
};

TEST_F(CdListTest, ADriveListsItsAudioTracksAndAnEmptyDriveNothing)
{
    // Mode "/0" and one old line, to show that an empty drive changes neither.
    list.setListMode(QStringLiteral("/0"));
    list.addLine(QStringLiteral("/m/avant.mp3"));
    // Empty TOC bytes, as from a drive with no disc, list 0 tracks.
    EXPECT_EQ(listCdDrive(list, QStringLiteral("/dev/sr0"), QByteArray()), 0);
    EXPECT_EQ(list.paths(), QStringList{QStringLiteral("/m/avant.mp3")});
    EXPECT_EQ(list.listMode(), QStringLiteral("/0"));

    // Three audio tracks replace the list with one path per track under the drive's name. The mode
    // becomes "/5", panel 2 reads "CD Audio", and lines take their colour from FileFM_Cda_ColorF.
    EXPECT_EQ(listCdDrive(list, QStringLiteral("/dev/sr0"), kEnhancedCd), 3);
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("/dev/sr0/Track01.cda"), QStringLiteral("/dev/sr0/Track02.cda"),
                                         QStringLiteral("/dev/sr0/Track03.cda")}));
    EXPECT_EQ(list.listMode(), QStringLiteral("/5"));
    EXPECT_EQ(list.panel(2), QStringLiteral("CD Audio"));
    EXPECT_EQ(list.line(0).color, quint32(config().number(u"FileFM_Cda_ColorF")));
}

// The database as the old CD player wrote it, with CR LF.
const QByteArray kDatabase = "[4A0B2C03]\r\nEntryType=1\r\nartist=Trio\r\ntitle=Premier\r\nnumtracks=2\r\n"
                             "0=  Ouverture \r\n1=Final\r\n"
                             "[77AA0010]\r\nartist=VARIOUS Artists\r\ntitle=Compil\r\nnumtracks=3\r\n"
                             "0=Chanteuse - Chanson - remix\r\n1=Sans artiste\r\n"
                             "[00000000]\r\nartist=Vide\r\ntitle=Rien\r\nnumtracks=0\r\n"
                             "[11111111]\r\nartist=Faux\r\ntitle=Compte\r\nnumtracks=abc\r\n";

// Each disc section gives numtracks names, "<cda*MsId=section*T=three-digit track>artist - title -
// track.cda", with track 001 taken from "0=". Track names are trimmed. On the various-artists
// disc, "Chanteuse - Chanson - remix" gives artist Chanteuse and track Chanson. A track with no "
// - " keeps the disc's artist, and a missing "2=" line gives an empty name. Sections with
// numtracks 0 or "abc" give nothing.
TEST(CdDatabase, GivesOneNamePerTrackOfEachDisc)
{
    const QStringList lines = QString::fromUtf8(kDatabase).split(QStringLiteral("\r\n"));
    EXPECT_EQ(cdDatabaseTrackNames(lines),
              (QStringList{
                  QStringLiteral("<cda*MsId=4A0B2C03*T=001>Trio - Premier - Ouverture.cda"),
                  QStringLiteral("<cda*MsId=4A0B2C03*T=002>Trio - Premier - Final.cda"),
                  QStringLiteral("<cda*MsId=77AA0010*T=001>Chanteuse - Compil - Chanson.cda"),
                  QStringLiteral("<cda*MsId=77AA0010*T=002>VARIOUS Artists - Compil - Sans artiste.cda"),
                  QStringLiteral("<cda*MsId=77AA0010*T=003>VARIOUS Artists - Compil - .cda"), // no line "2="
              }));
}

TEST(CdDatabase, ShortFilesAndImpossibleCountsGiveNothingAndALargeCountIsBounded)
{
    struct Case {
        const char *name;
        QStringList lines;
        int names;
    };
    // The four lines of a one-track section. The first two cases show that five lines are needed
    // before any name is given.
    const QStringList four{QStringLiteral("[A]"), QStringLiteral("artist=X"), QStringLiteral("title=Y"), QStringLiteral("numtracks=1")};
    QStringList huge = four;
    // 2147483648 does not fit a 32-bit int. The count is still bounded to kCdMaxTracks: the first
    // name uses "0=Seul" and the last is numbered 099 with an empty track name.
    huge[3] = QStringLiteral("numtracks=2147483648");
    huge << QStringLiteral("0=Seul");
    const Case cases[] = {
        {"four lines", four, 0},
        {"five lines", four + QStringList{QStringLiteral("0=Un")}, 1},
        {"lines before any section", QStringList{QStringLiteral("numtracks=3"), QString(), QString(), QString(), QString()}, 0},
        {"negative count", QStringList{QStringLiteral("[A]"), QStringLiteral("numtracks=-2"), QString(), QString(), QString()}, 0},
        {"huge count", huge, kCdMaxTracks},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cdDatabaseTrackNames(c.lines).size(), c.names) << c.name;
    EXPECT_EQ(cdDatabaseTrackNames(huge).first(), QStringLiteral("<cda*MsId=A*T=001>X - Y - Seul.cda"));
    EXPECT_EQ(cdDatabaseTrackNames(huge).last(), QStringLiteral("<cda*MsId=A*T=099>X - Y - .cda"));
}

TEST_F(CdListTest, TheDatabaseListingReportsAMissingFileOnlyWhenAskedAndRestoresThePanels)
{
    const QString missing = freshDir() + QStringLiteral("/absent.ini");
    // A missing file returns -1 either way. Only a true last argument shows the box.
    EXPECT_EQ(listCdDatabase(list, missing, true, true, false), -1);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(listCdDatabase(list, missing, true, true, true), -1);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier de données inexistant.\n'") + missing + u'\'');
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));

    const QString path = writeFile(freshDir() + QStringLiteral("/cdplayer.ini"), kDatabase);
    QStringList panels;
    // Records every text set on panel 4, to follow the search message and its restoration.
    QObject::connect(&list, &MediaList::statusPanelChanged, [&](int panel, const QString &text) {
        if (panel == 4)
            panels << text;
    });
    int stored = 0;
    listingHooks().storeScreen = [&] { ++stored; };
    // A panel text and a list line set before listing, to see the line replaced and the panel
    // restored.
    list.setPanel(4, QStringLiteral("avant"));
    list.addLine(QStringLiteral("/m/avant.mp3"));
    panels.clear();
    // With the first two arguments true, the listing goes into the view. The old line is dropped,
    // panel 4 shows the search message and then "avant" again, and panel 1 gives the count. The
    // screen is stored before and after, and the wait cursor is off at the end.
    EXPECT_EQ(listCdDatabase(list, path, true, true, true), 5);
    EXPECT_EQ(list.count(), 5); // the old line went
    EXPECT_EQ(panels, (QStringList{QStringLiteral("Recherche chansons des Cda..."), QStringLiteral("avant")}));
    EXPECT_EQ(list.panel(1), QStringLiteral("5 objet(s)"));
    EXPECT_EQ(stored, 2); // the view before, the new view after
    EXPECT_FALSE(fakes.prompter.waitCursor);

    // Another target (the search's lines): appended, nothing stored, the panels untouched.
    stored = 0;
    // With false, false, false the five names are appended to the five already there, giving ten.
    EXPECT_EQ(listCdDatabase(list, path, false, false, false), 5);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(list.panel(4), QStringLiteral("avant"));
}

TEST_F(CdListTest, TheNowPlayingViewIsNotStoredBeforeTheDatabase)
{
    const QString path = writeFile(freshDir() + QStringLiteral("/cdplayer.ini"), kDatabase);
    int stored = 0;
    listingHooks().storeScreen = [&] { ++stored; };
    // In modes "/3" and "/4" the view before listing is not stored; only the new view is.
    for (const char *mode : {"/3", "/4"}) {
        stored = 0;
        list.setListMode(QString::fromLatin1(mode));
        listCdDatabase(list, path, true, true, false);
        EXPECT_EQ(stored, 1) << mode; // only the new view
    }
}

// A double click on a CD track line (the quick play) shows the refusal; the player keeps its file and
// its state, and the now-playing list is not touched.
TEST(CdTrackPlay, IsRefusedAndThePlayerKeepsItsState)
{
    FakeServices fakes;
    config().resetDefaults();
    const QString dir = freshDir(QStringLiteral("cdplay"));
    // A fresh session directory under this test's own directory, created before the player runs.
    appDirs().sessionDir = dir + QStringLiteral("/session/");
    QDir().mkpath(appDirs().sessionDir);
    // 16 KiB, so the fake's 10-second duration is not refused as too long for the file's size.
    const QString song = writeFile(dir + QStringLiteral("/a.mp3"), QByteArray(16 * 1024, 'x'));
    FakeEngineFactory factory;
    factory.media[QStringLiteral("a.mp3")].duration = 10;
    PlayerController player(factory, nullptr, PlayerHooks{});
    MediaList list;
    list.buildLayout();
    NowPlaying np(player, list);
    player.setQueue(&np);
    np.setEntries({song}, 0);
    // Plays the single entry, so the player holds a file whose name and state can be compared
    // after each refusal.
    np.EnrJoueGlobList_FichierTmp(false);
    ASSERT_EQ(player.MonPlayer().Filename(), song);
    const auto state = player.MonPlayer().PlayState();

    // Both a drive track path and a database name are refused, and the capital ".CDA" is refused
    // as well.
    for (const char *track : {"/dev/sr0/Track01.cda", "<cda*MsId=4A0B2C03*T=001>Trio - Premier - Ouverture.CDA"}) {
        fakes.prompter.boxes.clear();
        list.clear();
        list.addLine(QString::fromUtf8(track));
        // Makes the line current and selected, the line quickPlay acts on.
        list.selection()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        np.quickPlay();
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << track;
        EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Les fichiers 'Cda' ne peuvent pas être lus."));
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
        EXPECT_EQ(player.MonPlayer().Filename(), song);
        EXPECT_EQ(player.MonPlayer().PlayState(), state);
        EXPECT_EQ(np.GlobList(), QStringList{song});
    }
}

} // namespace
