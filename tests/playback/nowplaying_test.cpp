// The now-playing list, its juke box, the sleep timer and the now-playing file, on the fake engine.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/playlistview.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/fixedclock.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include <deque>

using namespace au;
using namespace au::test;

namespace {

// Sixteen KiB of one repeated byte, written as the content of each of the four media files that
// SetUp creates on disk.
const QByteArray mediaBytes(16 * 1024, 'x');

// Fixture that wires a PlayerController, a MediaList and a NowPlaying together over a fake engine
// factory, with the config and session folders under a fresh folder, so that each test starts from
// default settings and an empty list.
class NowPlayingTest : public ::testing::Test {
protected:
    // The order of steps matters: the folders and media files must exist before the player is
    // built, and NowPlaying takes the player and the list by reference, so it is built after both.
    void SetUp() override
    {
        config().resetDefaults();
        // Cleared so that nothing a previous test stored there carries over into this one.
        CtlPlayer_CLS::errorMemory() = {};
        dir = freshDir(QStringLiteral("np"));
        // Config and session folders point inside this test's fresh folder, so files that
        // NowPlaying writes, such as filePath(), land there and not in a shared place.
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        QDir().mkpath(appDirs().userCfgDir);
        appDirs().sessionDir = dir + QStringLiteral("/session/");
        QDir().mkpath(appDirs().sessionDir);
        // Creates a.mp3 to d.mp3 on disk. The engine factory is told that each lasts 10, which
        // endOfFile relies on.
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
            const QString path = writeFile(dir + u'/' + QLatin1String(name), mediaBytes);
            files << path;
            factory.media[QLatin1String(name)].duration = 10;
        }
        // Fixed artist and title hooks make the info line predictable. For example, dir/a.mp3
        // shows as "Artiste - a.mp3", because the title is the last section after '/'.
        hooks.artistOf = [](const QString &) { return QStringLiteral("Artiste"); };
        hooks.titleOf = [](const QString &p) { return p.section(u'/', -1); };
        player = std::make_unique<PlayerController>(factory, nullptr, hooks);
        list = std::make_unique<MediaList>();
        np = std::make_unique<NowPlaying>(*player, *list);
        // Hands the NowPlaying to the player as its queue. The tests then expect end of file, Stop
        // and the timer ticks to act on the list through it.
        player->setQueue(np.get());
    }
    // Clears any failure hook that a test set, so later tests write files normally.
    void TearDown() override { setAtomicWriteFailureHook({}); }

    // Path of the file loaded in the player. The tests compare it with entries to see what is
    // playing.
    QString playing() const { return player->MonPlayer().Filename(); }
    // The file in the player plays to its end and the one-second timer sees it.
    void endOfFile()
    {
        // 11 is past the 10 given to every file in SetUp, so the engine reports the end and the
        // tick that follows reacts to it.
        factory.advance(11);
        player->tick();
    }
    // Replaces the view's lines with the given paths and selects every row whole, the state that
    // the selection commands (append, play, juke box, external player) read.
    void showAndSelectAll(const QStringList &paths)
    {
        list->clear();
        for (const QString &p : paths)
            list->addLine(p);
        for (int r = 0; r < list->count(); ++r)
            list->selection()->select(list->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A path under the test folder that is never written, used for entries whose file does not
    // exist.
    QString missing(const char *name) const { return dir + u'/' + QLatin1String(name); }

    FakeServices services;
    FakeEngineFactory factory;
    PlayerHooks hooks;
    QString dir;
    QStringList files;
    std::unique_ptr<PlayerController> player;
    std::unique_ptr<MediaList> list;
    std::unique_ptr<NowPlaying> np;
};

} // namespace

// Runs once with Play_Autoreverse off and once with it on. The list is set afresh and the player
// stopped at the end of each pass, so the passes do not affect each other.
TEST_F(NowPlayingTest, PlaysInOrderThenStopsOrLoops)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        config().set(u"Play_Autoreverse", loop);
        // Entry numbers are 1-based. The second argument 0 means no current entry, and
        // EnrJoueGlobList_FichierTmp then starts at entry 1.
        np->setEntries(files.mid(0, 3), 0);
        np->EnrJoueGlobList_FichierTmp(false);
        EXPECT_EQ(np->current(), 1);
        EXPECT_EQ(playing(), files[0]);
        // The info line reads position-count, then artist and title: "1-3" is entry 1 of 3.
        EXPECT_EQ(player->panel().infoLine, "1-3 / Artiste - a.mp3");
        EXPECT_TRUE(player->panel().key("Suivant") && player->panel().key("Precedent"));
        // The hand-over file holds the list, one path a line.
        EXPECT_EQ(readFile(np->handOverFile()), (files[0] + "\r\n" + files[1] + "\r\n" + files[2] + "\r\n").toUtf8());
        endOfFile();
        EXPECT_EQ(playing(), files[1]);
        endOfFile();
        EXPECT_EQ(playing(), files[2]);
        EXPECT_EQ(player->panel().infoLine, "3-3 / Artiste - c.mp3");
        // The end of the third and last entry. Whether it loops or stops depends on
        // Play_Autoreverse.
        endOfFile();
        if (loop) {
            EXPECT_EQ(np->current(), 1);
            EXPECT_EQ(playing(), files[0]);
            EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying);
        } else {
            // Stopped, back at the first entry, the list kept.
            EXPECT_EQ(player->MonPlayer().PlayState(), StateStopped);
            EXPECT_EQ(np->current(), 1);
            EXPECT_EQ(np->count(), 3);
        }
        // Stops the player so the next pass starts from an idle player.
        player->StopNorm();
    }
}

// Next and previous go round the ends even with looping off, and pass over an entry whose file is
// missing. The table gives the start entry, the direction and the expected entry.
TEST_F(NowPlayingTest, NextAndPreviousWrapAndPassOverMissingFiles)
{
    config().set(u"Play_Autoreverse", false);
    const QString gone = missing("gone.mp3");
    // Entry 3 is the missing file, so going from 2 or 4 toward it lands on the entry beyond it.
    np->setEntries({files[0], files[1], gone, files[3]}, 0);
    struct Case {
        int from;
        bool forward;
        int to; // 0: nothing happens
    };
    const Case cases[] = {
        {4, true, 1},  // next on the last entry plays the first, loop off
        {1, false, 4}, // previous on the first plays the last
        {2, true, 4},  // the missing third entry is passed over
        {4, false, 2},
        {0, true, 0},  // no list in progress: nothing
        {0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " next" : " previous"));
        // Empties the player before each case, so playing() afterwards shows only what this step
        // started; the cases with a target of 0 expect it to stay empty.
        player->NoFileMPL();
        np->setCurrent(c.from);
        c.forward ? np->next() : np->previous();
        // When nothing happens, the current entry stays where setCurrent put it.
        EXPECT_EQ(np->current(), c.to == 0 ? c.from : c.to);
        EXPECT_EQ(playing(), c.to == 0 ? QString() : np->entry(c.to));
    }
    // All files missing: the walk ends without playing and without a box.
    np->setEntries({gone, missing("gone2.mp3")}, 1);
    player->NoFileMPL();
    // The number of boxes is noted before the call, so the check after shows that next() opened
    // none.
    const size_t boxes = services.prompter.boxes.size();
    np->next();
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_EQ(services.prompter.boxes.size(), boxes);
}

// At end of file the current number moves first, onto the missing entry 2, while the player still
// holds the finished file. Only the following tick passes over entry 2 and plays entry 3.
TEST_F(NowPlayingTest, EndOfFilePassesOverAMissingEntryAtTheNextTick)
{
    np->setEntries({files[0], missing("gone.mp3"), files[2]}, 0);
    np->EnrJoueGlobList_FichierTmp(false);
    endOfFile();
    EXPECT_EQ(np->current(), 2);
    EXPECT_EQ(playing(), files[0]); // still at the end of the first file
    player->tick();
    EXPECT_EQ(np->current(), 3);
    EXPECT_EQ(playing(), files[2]);
    EXPECT_TRUE(services.prompter.boxes.empty());
}

// Stop with a list in progress puts the current number back to 1 and keeps the entries. With
// current 0, Stop and end of file both leave the list and its count as they are.
TEST_F(NowPlayingTest, StopGoesBackToTheFirstEntryAndKeepsAListWithoutCurrentEntry)
{
    np->setEntries(files.mid(0, 3), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    np->next();
    EXPECT_EQ(np->current(), 2);
    player->StopNorm();
    EXPECT_EQ(np->current(), 1);
    EXPECT_EQ(np->count(), 3);

    // The reduced window walks the media file list with no current entry: Stop leaves the list alone.
    np->setCurrent(0);
    // A file played directly while current is 0, so it belongs to no list entry.
    player->JouePlayer(files[3], true, false, false, true);
    player->StopNorm();
    EXPECT_EQ(np->count(), 3);
    EXPECT_EQ(np->current(), 0);
    // And a file that ends with no current entry stops as a file alone, the list untouched.
    player->JouePlayer(files[3], true, false, false, true);
    endOfFile();
    EXPECT_EQ(player->MonPlayer().PlayState(), StateStopped);
    EXPECT_EQ(np->current(), 0);
    EXPECT_EQ(np->count(), 3);
}

// Quick play puts a single line from the view into the player while the list waits at its current
// entry. When that file ends, the list goes on with the entry after it.
TEST_F(NowPlayingTest, QuickPlayGoesBackToTheListAfterItsFile)
{
    np->setEntries(files.mid(0, 3), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    showAndSelectAll({files[3]});
    // Sets the view's current row without changing the selection (NoUpdate); quick play reads this
    // row.
    list->selection()->setCurrentIndex(list->index(0, 0), QItemSelectionModel::NoUpdate);
    np->quickPlay();
    EXPECT_EQ(playing(), files[3]);
    // A quick-played file is marked by the "..." prefix on the info line instead of a plain list
    // position.
    EXPECT_TRUE(player->panel().infoLine.startsWith("..."));
    EXPECT_EQ(np->current(), 1);
    // Current was 1 during the quick play, so the end moves to entry 2 and plays files[1].
    endOfFile();
    EXPECT_EQ(np->current(), 2);
    EXPECT_EQ(playing(), files[1]);
}

// An append that would go past the 3600-entry capacity is refused as a whole, and none of its
// lines are added: 3599 + 3 = 3602 > 3600, so the count stays 3599.
TEST_F(NowPlayingTest, AppendingBeyondTheCapacityIsRefusedAsAWhole)
{
    QStringList many;
    // Fills the list by cycling through the four files; duplicates are allowed.
    for (int i = 0; i < 3599; ++i)
        many << files[i % 4];
    np->setEntries(many, 1);
    showAndSelectAll(files.mid(0, 3));
    // The refusal shows a box whose text and title are checked below.
    np->appendSelection();
    EXPECT_EQ(np->count(), 3599);
    EXPECT_EQ(services.prompter.last().text,
              "Commande annulée.\n\n Dépassement de capacité :\n Nombre maximum de fichiers En cours : 3600     ");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération annulée");

    // Within the capacity: appended in order, and with nothing in the player the first entry plays.
    np->setEntries({files[3]}, 0);
    np->appendSelection();
    EXPECT_EQ(np->GlobList(), (QStringList{files[3], files[0], files[1], files[2]}));
    EXPECT_EQ(np->current(), 1);
    EXPECT_EQ(playing(), files[3]);
    EXPECT_EQ(player->panel().infoLine, "1-4 / Artiste - d.mp3");
    // Appending while an entry plays: the line tells the new count.
    showAndSelectAll({files[0]});
    np->appendSelection();
    EXPECT_EQ(player->panel().infoLine, "1-5 / Artiste - d.mp3");
    EXPECT_EQ(playing(), files[3]);
}

// Emptying the now-playing view is refused while SafeDelInProgress is false. While it is true the
// user is asked, and a No keeps the list.
TEST_F(NowPlayingTest, EmptyingTheNowPlayingViewFollowsTheSafetySetting)
{
    np->setEntries(files.mid(0, 2), 1);
    np->AffichePlayListEnCour();
    // "/3" is the list mode of the now-playing view that AffichePlayListEnCour shows.
    EXPECT_EQ(list->listMode(), "/3");
    EXPECT_EQ(list->count(), 2);

    config().set(u"SafeDelInProgress", false);
    np->ViderAffichage();
    EXPECT_EQ(np->count(), 2);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(services.prompter.last().text, "La fonction Autorisation d'effacer l'En cours est désactivée :\nCommande annulée.");

    config().set(u"SafeDelInProgress", true);
    // The queued No answers the first question only; the next call gets the prompter's default
    // answer.
    services.prompter.answers = {Answer::No};
    np->ViderAffichage();
    EXPECT_EQ(services.prompter.last().text, "Effacer l'En cours existant (2 objet(s)) ?");
    EXPECT_EQ(np->count(), 2);
    np->ViderAffichage(); // the fake says Yes
    EXPECT_EQ(np->count(), 0);
    // Emptying the list also turns off the Next key and resets current to 0.
    EXPECT_FALSE(player->panel().key("Suivant"));
    EXPECT_EQ(np->current(), 0);
    EXPECT_EQ(list->count(), 0);
}

// removeViewRows takes 0-based view rows, while current is 1-based. For example, {3,{0},2}:
// current is c.mp3 at entry 3, and removing row 0 (a.mp3) leaves c.mp3 at entry 2.
TEST_F(NowPlayingTest, RemovingLinesKeepsTheCurrentEntryOnItsFileOrTheOneAfter)
{
    struct Case {
        int current;
        QList<int> rows; // 0-based view rows removed
        int expected;
    };
    // In the last case, entries 1, 2 and 4 go, the current one among them, so current falls on the
    // only entry left, c.mp3, now entry 1.
    const Case cases[] = {
        {3, {0}, 2},    // an entry before it: the same file, one number less
        {2, {1}, 2},    // the current one goes: the one that followed takes its number
        {4, {3}, 3},    // the last one goes: the new last
        {2, {3}, 2},    // after it: unchanged
        {0, {1}, 0},    // no list in progress stays so
        {4, {0, 1, 3}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        // Each case starts from all four files, then shows them in the view, so the view rows and
        // the entries line up before removal.
        np->setEntries(files, c.current);
        np->AffichePlayListEnCour();
        np->removeViewRows(c.rows);
        EXPECT_EQ(np->count(), 4 - c.rows.size());
        EXPECT_EQ(np->current(), c.expected);
        // After removal the entries and the view lines are the same list.
        EXPECT_EQ(np->GlobList(), list->paths());
    }
}

// Two names that differ by case are two files: only the exact one is replaced.
TEST_F(NowPlayingTest, ReplacingAReferenceComparesPathsExactly)
{
    // old.mp3 appears twice and must be replaced both times. Old.mp3 and OLD.MP3 differ only by
    // case and must stay.
    np->setEntries({dir + "/old.mp3", dir + "/Old.mp3", files[1], dir + "/old.mp3", dir + "/OLD.MP3"}, 1);
    np->replaceReferences(dir + "/old.mp3", dir + "/new.mp3");
    EXPECT_EQ(np->GlobList(),
              (QStringList{dir + "/new.mp3", dir + "/Old.mp3", files[1], dir + "/new.mp3", dir + "/OLD.MP3"}));

    // The juke box's file, line by line: another spelling changes nothing, the exact one its line.
    showAndSelectAll({files[0], files[1]});
    // Starting the juke box writes its own file of paths, checked line by line against a
    // replacement.
    np->jukeBoxStart();
    const QByteArray before = readFile(np->jukeBoxFile());
    ASSERT_EQ(before, (files[0] + "\r\n" + files[1] + "\r\n").toUtf8());
    // An upper-cased spelling of files[1] is not an exact match, so the juke box file keeps its
    // bytes.
    np->replaceReferences(files[1].toUpper(), dir + "/moved.mp3");
    EXPECT_EQ(readFile(np->jukeBoxFile()), before);
    np->replaceReferences(files[1], dir + "/moved.mp3");
    EXPECT_EQ(readFile(np->jukeBoxFile()), (files[0] + "\r\n" + dir + "/moved.mp3\r\n").toUtf8());
}

// The random source is a queue of fixed numbers, so the draw order is known. The test checks that
// each round of four plays every file once before any file repeats.
TEST_F(NowPlayingTest, JukeBoxDrawsEveryFileOnceBeforeAnyComesAgain)
{
    showAndSelectAll(files);
    // Each tick that draws takes one number from the front: four for the first round and four for
    // the second.
    std::deque<double> numbers = {0.0, 0.0, 0.99, 0.5, 0.99, 0.0, 0.7, 0.2, 0.5};
    np->setRandomSource([&] {
        const double r = numbers.front();
        numbers.pop_front();
        return r;
    });
    np->jukeBoxStart();
    EXPECT_TRUE(np->jukeBoxRunning());
    EXPECT_EQ(np->jukeBoxCount(), 4);
    EXPECT_EQ(list->listMode(), "/4");
    // The juke box file lists the selected paths in order, each followed by CRLF.
    EXPECT_EQ(readFile(np->jukeBoxFile()), (files.join("\r\n") + "\r\n").toUtf8());

    QStringList played;
    for (int i = 0; i < 8; ++i) {
        // Each pass does a tick that draws and plays, a second tick that must leave the same file,
        // then an advance past the file's 10 so the next pass draws again.
        np->jukeBoxTick();
        played << playing();
        // While it plays the tick only follows the time.
        np->jukeBoxTick();
        EXPECT_EQ(playing(), played.last());
        factory.advance(11);
    }
    // Plays 0 to 3 are the first round and plays 4 to 7 the second.
    const QStringList firstRound = played.mid(0, 4);
    const QStringList secondRound = played.mid(4, 4);
    for (const QString &f : files) {
        EXPECT_EQ(firstRound.count(f), 1) << qPrintable(f);
        EXPECT_EQ(secondRound.count(f), 1) << qPrintable(f);
    }
    // r = 0 picks the first line not drawn yet: a, then b; 0.99 the last left: d; then 0.5 of {c}: c.
    EXPECT_EQ(firstRound, (QStringList{files[0], files[1], files[3], files[2]}));
    // In juke box mode the info line starts with "Al:", the timer display is off and the Next key
    // is unavailable.
    EXPECT_TRUE(player->panel().infoLine.startsWith("Al:"));
    EXPECT_FALSE(player->panel().timerOn);
    EXPECT_FALSE(player->panel().key("Suivant"));

    np->jukeBoxStop();
    EXPECT_FALSE(np->jukeBoxRunning());
    EXPECT_FALSE(QFile::exists(np->jukeBoxFile()));
}

// A juke box of one file plays it whatever the random number is. When every file of a juke box has
// gone from disk, the tick stops the juke box and reports it instead of playing.
TEST_F(NowPlayingTest, JukeBoxOfOneFileAndOfMissingFiles)
{
    // A constant 0.3: with one file there is only one choice.
    np->setRandomSource([] { return 0.3; });
    showAndSelectAll({files[1]});
    np->jukeBoxStart();
    np->jukeBoxTick();
    EXPECT_EQ(playing(), files[1]);
    // The juke box line reads "Al:" draw / total, then artist and title.
    EXPECT_EQ(player->panel().infoLine, "Al:1 / 1 Artiste - b.mp3");
    np->jukeBoxStop();

    showAndSelectAll(files.mid(0, 2));
    np->jukeBoxStart();
    // The files are deleted after the juke box starts, so its list still names them when the tick
    // looks.
    QFile::remove(files[0]);
    QFile::remove(files[1]);
    player->NoFileMPL();
    np->jukeBoxTick();
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_FALSE(np->jukeBoxRunning());
    EXPECT_EQ(services.prompter.last().text,
              "Lecture aléatoire du Juke box:\nLe juke box est arrété car aucun des fichiers programmés n'existe!\n"
              "Nombre de fichiers = 2");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération annulée");
}

// A clock fixed at 23:55:30 plus a 10-minute answer gives the target 00:05:30 of the next day. The
// timer must compare date and time, not time alone, or the target would read as already past.
TEST_F(NowPlayingTest, SleepTimerStopsAfterTheMinutesAcrossMidnight)
{
    FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 55, 30)));
    np->setEntries(files.mid(0, 2), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    // The prompter returns the queued text as the user's answer to the minutes question.
    services.prompter.inputs = {QStringLiteral("10")};
    np->sleepProgram();
    EXPECT_EQ(services.prompter.last().title, "Sommeil");
    EXPECT_EQ(services.prompter.last().text, "Arrêter dans (minutes) :");
    EXPECT_TRUE(np->sleepTimerOn());
    EXPECT_EQ(np->sleepTargetText(), "00:05:30");
    EXPECT_EQ(np->sleepInterval(), 30000);

    // A second ask shows the target and offers the minutes; an empty answer or 0 changes nothing.
    for (const char *answer : {"", "0", "-3", "abc"}) {
        services.prompter.inputs = {QString::fromLatin1(answer)};
        np->sleepProgram();
        // Once a timer is set, the question's title shows the target time.
        EXPECT_EQ(services.prompter.last().title, "Sommeil à 00:05:30");
        EXPECT_EQ(np->sleepTargetText(), "00:05:30");
    }

    // One second before the target the tick leaves the player playing; at the target it stops the
    // player.
    clock.time = QDateTime(QDate(2027, 1, 1), QTime(0, 5, 29));
    np->sleepTick();
    EXPECT_EQ(player->MonPlayer().PlayState(), StatePlaying);
    clock.time = QDateTime(QDate(2027, 1, 1), QTime(0, 5, 30));
    np->sleepTick();
    EXPECT_EQ(player->MonPlayer().PlayState(), StateStopped);
    EXPECT_FALSE(np->sleepTimerOn());
    EXPECT_EQ(np->sleepMinutes(), 0);
    EXPECT_TRUE(np->sleepTargetText().isEmpty());
    // The timer's stop clears minutes and target but keeps the list.
    EXPECT_EQ(np->count(), 2); // the list stays
}

// Switching the sleep timer off asks with OK and Cancel: Cancel keeps it running, and the
// following call with no queued answer switches it off.
TEST_F(NowPlayingTest, SleepTimerSwitchedOffOnlyOnOk)
{
    FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0)));
    services.prompter.inputs = {QStringLiteral("5")};
    np->sleepProgram();
    services.prompter.answers = {Answer::Cancel};
    np->sleepDisable();
    EXPECT_EQ(services.prompter.last().text, "Annuler la commande Sommeil ?");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Commande Sommeil");
    EXPECT_EQ(services.prompter.last().buttons(), Box::OkCancel);
    EXPECT_TRUE(np->sleepTimerOn());
    np->sleepDisable();
    EXPECT_FALSE(np->sleepTimerOn());
}

// ---- The now-playing file ----

TEST_F(NowPlayingTest, FileBytesAsWritten)
{
    // Entry paths hold a space and a double quote, to check quoting: each path is written in
    // quotes with inner quotes doubled.
    np->setEntries({"/m/a b.mp3", "/m/Quote \"x\".mp3"}, 2);
    list->clear();
    list->addLine(files[0]);
    list->addLine(files[1]);
    list->setListMode(QStringLiteral("/3"));
    // The node pair carries a trailing non-breaking space and a trailing plain space, to check
    // that they are written untrimmed and in UTF-8.
    np->selectedNode = [] { return std::pair{QStringLiteral("Artiste\u00A0"), QStringLiteral("Global ")}; };
    ASSERT_TRUE(np->save(true, true));
    // Layout of the file: "count,current", the quoted entries, a "-------" separator, the view
    // line count, the quoted view lines, the quoted list mode, then the two quoted node names,
    // each line ending in CRLF.
    const QByteArray expected = "2,2\r\n"
                                "\"/m/a b.mp3\"\r\n"
                                "\"/m/Quote \"\"x\"\".mp3\"\r\n"
                                "\"-------\"\r\n"
                                "2\r\n\"" + dir.toUtf8() + "/a.mp3\"\r\n\"" + dir.toUtf8() + "/b.mp3\"\r\n"
                                "\"/3\"\r\n"
                                "\"Artiste\xC2\xA0\",\"Global \"\r\n";
    EXPECT_EQ(readFile(NowPlaying::filePath()), expected);
}

// The reader is fed decoded, split lines with a capacity. Each case gives the entries, current,
// view, list mode and nodes that are expected to come out.
TEST_F(NowPlayingTest, ReadingTheFile)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int capacity;
        QStringList entries;
        int current;
        QStringList view;
        QString mode, node, parent;
    };
    const QString q = QStringLiteral("/m/Quote \"x\".mp3");
    // Among the cases: a current past the count becomes the last entry (1,5 with one entry gives
    // 1); blank entries are dropped and the rest trimmed; capacity 2 keeps the first two of three,
    // so current 3 becomes 2. A view cut short keeps the list but no view. A bad header, too few
    // lines, an unclosed quote or no text at all give empty results with current 0.
    const Case cases[] = {
        {"whole", "2,1\r\n\"/m/a.mp3\"\r\n\"/m/Quote \"\"x\"\".mp3\"\r\n\"-------\"\r\n1\r\n\"/v/1.mp3\"\r\n\"/3\"\r\n\"n\",\"p\"\r\n",
         3600, {"/m/a.mp3", q}, 1, {"/v/1.mp3"}, "/3", "n", "p"},
        {"current beyond the count, LF ends", "1,5\n\"/m/a.mp3\"\n\"-------\"\n0\n\"/1\"\n\"Global \",\"\"\n",
         3600, {"/m/a.mp3"}, 1, {}, "/1", "Global ", ""},
        {"blank entries skipped, trimmed", "3,3\r\n\"  \"\r\n\" /m/a.mp3 \"\r\n\"\"\r\n\"-------\"\r\n0\r\n\"/0\"\r\n\"\",\"\"\r\n",
         3600, {"/m/a.mp3"}, 1, {}, "/0", "", ""},
        {"capacity", "3,3\r\n\"/1\"\r\n\"/2\"\r\n\"/3\"\r\n\"-------\"\r\n2\r\n\"/v1\"\r\n\"/v2\"\r\n\"/1\"\r\n\"a\",\"b\"\r\n",
         2, {"/1", "/2"}, 2, {"/v1", "/v2"}, "/1", "a", "b"},
        {"view part cut short", "1,1\r\n\"/m/a.mp3\"\r\n\"-------\"\r\n3\r\n\"/v1\"\r\n", 3600, {"/m/a.mp3"}, 1, {}, "", "", ""},
        {"count larger than the lines", "9,1\r\n\"/m/a.mp3\"\r\n", 3600, {}, 0, {}, "", "", ""},
        {"no number", "x,1\r\n\"/m/a.mp3\"\r\n", 3600, {}, 0, {}, "", "", ""},
        {"unclosed quote", "1,1\r\n\"/m/a.mp3\r\n", 3600, {}, 0, {}, "", "", ""},
        {"empty", "", 3600, {}, 0, {}, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NowPlayingFile f;
        // A fresh NowPlayingFile for each case, so one case's fields cannot leak into the next.
        readNowPlayingFileLines(splitLines(decodeText(c.bytes)), c.capacity, f);
        EXPECT_EQ(f.entries, c.entries);
        EXPECT_EQ(f.current, c.current);
        EXPECT_EQ(f.view, c.view);
        EXPECT_EQ(f.listMode, c.mode);
        EXPECT_EQ(f.node, c.node);
        EXPECT_EQ(f.parentNode, c.parent);
    }
}

// save(true, false) writes the list part and copies the view part from the file already on disk. A
// ".bak" copy of the previous file is made only when ConfigEncBak is true.
TEST_F(NowPlayingTest, APartNotAskedForIsCopiedAndTheBackupFollowsTheSetting)
{
    const QByteArray old = "1,1\r\n\"/old.mp3\"\r\n\"-------\"\r\n1\r\n\"/view.mp3\"\r\n\"/1\"\r\n\"n\",\"p\"\r\n";
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup);
        const QString path = NowPlaying::filePath();
        // Removes any backup left by the previous pass, so the exists check shows what this pass
        // did.
        QFile::remove(path + ".bak");
        writeFile(path, old);
        config().set(u"ConfigEncBak", backup);
        np->setEntries({"/new.mp3"}, 1);
        ASSERT_TRUE(np->save(true, false));
        EXPECT_EQ(readFile(path), "1,1\r\n\"/new.mp3\"\r\n\"-------\"\r\n1\r\n\"/view.mp3\"\r\n\"/1\"\r\n\"n\",\"p\"\r\n");
        EXPECT_EQ(QFile::exists(path + ".bak"), backup);
        if (backup) {
            EXPECT_EQ(readFile(path + ".bak"), old);
        }
    }
}

// The failure hook makes the atomic write of the now-playing path fail. The old bytes must stay,
// save must return false, and a box must name the path.
TEST_F(NowPlayingTest, AFailedSaveLeavesTheOldFileAndIsReported)
{
    const QString path = NowPlaying::filePath();
    const QByteArray old = "1,1\r\n\"/old.mp3\"\r\n\"-------\"\r\n0\r\n\"/0\"\r\n\"\",\"\"\r\n";
    writeFile(path, old);
    config().set(u"ConfigEncBak", false);
    setAtomicWriteFailureHook([&](const QString &p) { return p == path; });
    np->setEntries({"/new.mp3"}, 1);
    EXPECT_FALSE(np->save(true, true));
    EXPECT_EQ(readFile(path), old);
    ASSERT_FALSE(services.prompter.boxes.empty());
    EXPECT_TRUE(services.prompter.last().text.contains(path)) << qPrintable(services.prompter.last().text);
}

// load reads the list, the current number and the view, fills the view and hands the saved node
// pair to selectNode, but plays nothing. loadIntoPlayer then puts the current entry in the player
// in the waiting state.
TEST_F(NowPlayingTest, LoadShowsTheLastViewAndLoadsTheCurrentEntryWithoutPlaying)
{
    writeFile(NowPlaying::filePath(), "2,2\r\n\"" + files[0].toUtf8() + "\"\r\n\"" + files[1].toUtf8()
                                          + "\"\r\n\"-------\"\r\n1\r\n\"" + files[2].toUtf8()
                                          + "\"\r\n\"/3\"\r\n\"Rock\",\"Genre\"\r\n");
    std::pair<QString, QString> restored;
    // Records the node pair that load passes on, so the test can check it.
    np->selectNode = [&](const QString &n, const QString &p) { restored = {n, p}; };
    EXPECT_TRUE(np->load());
    EXPECT_EQ(np->count(), 2);
    // The file's header "2,2" gives 2 entries with the second current, which loadIntoPlayer then
    // loads: files[1].
    EXPECT_EQ(np->current(), 2);
    EXPECT_EQ(list->paths(), QStringList{files[2]});
    EXPECT_EQ(list->listMode(), "/1");
    EXPECT_EQ(restored, (std::pair{QStringLiteral("Rock"), QStringLiteral("Genre")}));
    np->loadIntoPlayer();
    EXPECT_EQ(playing(), files[1]);
    EXPECT_EQ(player->MonPlayer().PlayState(), StateWaiting);
}

// With no file, load returns false. With Play_RSM_SaveFileScreen off, saveAtExit returns true but
// writes nothing; with it on, the list is written.
TEST_F(NowPlayingTest, SaveAtExitFollowsTheSetting)
{
    EXPECT_FALSE(np->load()); // no file yet: the list of this run starts empty
    config().set(u"Play_RSM_SaveFileScreen", false);
    np->setEntries({files[0]}, 1);
    EXPECT_TRUE(np->saveAtExit());
    EXPECT_FALSE(QFile::exists(NowPlaying::filePath()));
    config().set(u"Play_RSM_SaveFileScreen", true);
    EXPECT_TRUE(np->saveAtExit());
    EXPECT_TRUE(readFile(NowPlaying::filePath()).startsWith("1,1\r\n\"" + files[0].toUtf8() + "\"\r\n"));
}

// The exit writes what the run read or showed: a list never read stays as the file holds it; before the
// window shows a view, the view part stays and an unchanged list is not written again.
TEST_F(NowPlayingTest, ExitWritesOnlyTheListReadAndTheViewShown)
{
    // Four cases, each on a new NowPlaying over the same old file. Only a list that was read and
    // then changed replaces the list part, and only a view marked as shown replaces the view part.
    const QString path = NowPlaying::filePath();
    const QByteArray old = "1,1\r\n\"/old.mp3\"\r\n\"-------\"\r\n1\r\n\"/view.mp3\"\r\n\"/1\"\r\n\"n\",\"p\"\r\n";
    const QByteArray newList = "1,1\r\n\"" + files[0].toUtf8() + "\"\r\n";
    struct Case {
        const char *name;
        bool read, change, shown;
        QByteArray expected; // empty: the old file
    } cases[] = {
        {"never read", false, true, false, {}},
        {"read, unchanged", true, false, false, {}},
        {"read, changed", true, true, false, newList + "\"-------\"\r\n1\r\n\"/view.mp3\"\r\n\"/1\"\r\n\"n\",\"p\"\r\n"},
        {"read, view shown", true, false, true,
         "1,1\r\n\"/old.mp3\"\r\n\"-------\"\r\n1\r\n\"" + files[1].toUtf8() + "\"\r\n\"/1\"\r\n\"\",\"\"\r\n"},
    };
    config().set(u"ConfigEncBak", false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The player's queue is cleared before np is replaced, so the player never holds the
        // NowPlaying that the assignment destroys. The new one is then handed over.
        player->setQueue(nullptr);
        np = std::make_unique<NowPlaying>(*player, *list);
        player->setQueue(np.get());
        writeFile(path, old);
        if (c.read)
            np->load(false);
        if (c.change)
            np->setEntries({files[0]}, 1);
        if (c.shown) {
            showAndSelectAll({files[1]});
            list->setListMode(QStringLiteral("/1"));
            np->setViewShown();
        }
        EXPECT_TRUE(np->saveAtExit());
        EXPECT_EQ(readFile(path), c.expected.isEmpty() ? old : c.expected);
    }
}

// playSelection refuses an empty selection. An empty list takes the whole selection and plays it.
// A list that SafeDelInProgress protects is kept. A single line with a current row is quick-played
// while the list waits.
TEST_F(NowPlayingTest, PlayingTheSelection)
{
    // Nothing selected.
    list->clear();
    np->playSelection();
    EXPECT_EQ(services.prompter.last().text, "Aucune chanson n'a été sélectionnée.");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération impossible");

    // An empty list takes the selection and plays its first entry.
    showAndSelectAll(files.mid(1, 3));
    np->playSelection();
    EXPECT_EQ(np->GlobList(), files.mid(1, 3));
    EXPECT_EQ(np->current(), 1);
    EXPECT_EQ(playing(), files[1]);
    EXPECT_EQ(list->listMode(), "/1");

    // A list that may not be replaced stays.
    config().set(u"SafeDelInProgress", false);
    showAndSelectAll(files.mid(0, 2));
    np->playSelection();
    EXPECT_EQ(np->GlobList(), files.mid(1, 3));
    EXPECT_EQ(services.prompter.last().text, "La fonction Autorisation d'effacer l' En cours est désactivée :\nCommande annulée.");

    // One line alone is played quickly and the list waits.
    showAndSelectAll({files[0]});
    // The single line needs a view current row, as in quickPlay, to be quick-played.
    list->selection()->setCurrentIndex(list->index(0, 0), QItemSelectionModel::NoUpdate);
    np->playSelection();
    EXPECT_EQ(playing(), files[0]);
    // The "..." prefix marks the quick play; "1-1" follows it.
    EXPECT_TRUE(player->panel().infoLine.startsWith("...1-1"));
    EXPECT_EQ(np->GlobList(), files.mid(1, 3));
}

// Showing the list with no entries opens a box. With entries, it fills the view and selects the
// current entry: current 2 selects files[1].
TEST_F(NowPlayingTest, ShowingTheList)
{
    np->AffichePlayListEnCour();
    EXPECT_EQ(services.prompter.last().text, "Aucun enregistrement n'est mémorisé dans l'En cours.");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012");

    np->setEntries(files.mid(0, 3), 2);
    np->AffichePlayListEnCour();
    EXPECT_EQ(list->paths(), files.mid(0, 3));
    EXPECT_EQ(list->listMode(), "/3");
    EXPECT_EQ(list->selectedPaths(), QStringList{files[1]});

    // No list in progress but a file in the player: that file alone.
    np->setCurrent(0);
    player->JouePlayer(files[3], true, true, false, true);
    np->AffichePlayListEnCour();
    EXPECT_EQ(list->paths(), QStringList{files[3]});
}

// replaceFromView is refused while SafeDelInProgress is false. While it is true, No and Cancel
// both keep the old list, and Yes replaces it and plays the first of the new entries.
TEST_F(NowPlayingTest, ReplacingTheListFromTheViewAsksFirst)
{
    np->setEntries(files.mid(0, 1), 1);
    showAndSelectAll(files.mid(1, 3));

    config().set(u"SafeDelInProgress", false);
    EXPECT_FALSE(np->replaceFromView());
    EXPECT_EQ(np->GlobList(), files.mid(0, 1));

    config().set(u"SafeDelInProgress", true);
    // Each refusal is queued for one question. The question counts the existing list, here 1
    // entry, and offers Yes, No and Cancel.
    for (const Answer refusal : {Answer::No, Answer::Cancel}) {
        services.prompter.answers = {refusal};
        EXPECT_FALSE(np->replaceFromView());
        EXPECT_EQ(services.prompter.last().text, "Remplacer l' En cours existant (1 chansons) ?");
        EXPECT_EQ(services.prompter.last().buttons(), Box::YesNoCancel);
        EXPECT_EQ(np->GlobList(), files.mid(0, 1));
    }
    EXPECT_TRUE(np->replaceFromView()); // Yes
    EXPECT_EQ(np->GlobList(), files.mid(1, 3));
    EXPECT_EQ(np->current(), 1);
    EXPECT_EQ(playing(), files[1]);
}

// jukeBoxShow refuses while no juke box runs; otherwise it refills the view from the juke box with
// mode "/4". Emptying that view asks, and a Yes stops the juke box and deletes its file.
TEST_F(NowPlayingTest, ShowingAndEmptyingTheJukeBox)
{
    np->jukeBoxShow();
    EXPECT_EQ(services.prompter.last().text, "Le Juke boxe n'est pas en train de jouer en ce moment.");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération impossible");

    showAndSelectAll(files.mid(0, 3));
    np->jukeBoxStart();
    list->clear();
    np->jukeBoxShow();
    EXPECT_EQ(list->paths(), files.mid(0, 3));
    EXPECT_EQ(list->listMode(), "/4");

    // The No answers the first emptying question only; the juke box and the view stay.
    services.prompter.answers = {Answer::No};
    np->ViderAffichage();
    EXPECT_EQ(services.prompter.last().text, "Effacer la lecture du mode Juke Box (3 objet(s)) ?");
    EXPECT_TRUE(np->jukeBoxRunning());
    EXPECT_EQ(list->count(), 3);
    np->ViderAffichage(); // Yes
    EXPECT_FALSE(np->jukeBoxRunning());
    EXPECT_FALSE(np->jukeBoxFileExists());
    EXPECT_EQ(list->count(), 0);
}

// forceExternal writes the selection to the hand-over file and launches the program set in
// Prog_Player with that file as its only argument.
TEST_F(NowPlayingTest, TheExternalPlayerReceivesTheHandOverFile)
{
    config().set(u"Prog_Player", QStringLiteral("/usr/bin/lecteur"));
    showAndSelectAll(files.mid(0, 2));
    np->forceExternal();
    ASSERT_EQ(services.shell.launches.size(), 1u);
    EXPECT_EQ(services.shell.launches[0].program, "/usr/bin/lecteur");
    EXPECT_EQ(services.shell.launches[0].arguments, QStringList{np->handOverFile()});
    EXPECT_EQ(readFile(np->handOverFile()), (files[0] + "\r\n" + files[1] + "\r\n").toUtf8());
    // The list is there, but the internal player does not go through it.
    EXPECT_EQ(np->GlobList(), files.mid(0, 2));
    // The entries are stored, but current stays 0 and the internal player stays empty.
    EXPECT_EQ(np->current(), 0);
    EXPECT_TRUE(playing().isEmpty());
}

// markChanged carries the 0-based view row of the current entry, so current 1 is row 0. It is sent
// only while the now-playing view is shown, and only when the row changes.
TEST_F(NowPlayingTest, ThePlaybackTimerMovesTheMarkToTheCurrentEntryOfTheNowPlayingView)
{
    QList<int> marks;
    QObject::connect(np.get(), &NowPlaying::markChanged, [&](int row) { marks << row; });
    config().set(u"Play_Autoreverse", false);
    np->setEntries(files.mid(0, 3), 0);
    np->EnrJoueGlobList_FichierTmp(false);
    // Another view: no mark.
    player->tick();
    // The view does not show the now-playing list yet, so the tick sets no mark and sends nothing.
    EXPECT_EQ(np->markedRow(), -1);
    EXPECT_TRUE(marks.isEmpty());

    np->AffichePlayListEnCour();
    player->tick();
    EXPECT_EQ(np->markedRow(), 0);
    player->tick(); // unchanged: nothing said again
    endOfFile();    // the list moves on: the mark follows
    EXPECT_EQ(np->markedRow(), 1);
    // Two signals only: the repeated tick at row 0 sent nothing new.
    EXPECT_EQ(marks, QList<int>({0, 1}));

    // The lines refilled carry no mark: the next tick marks again.
    np->AffichePlayListEnCour();
    // Refilling the view clears the mark to -1; the following tick sets it again to the current
    // row.
    EXPECT_EQ(np->markedRow(), -1);
    player->tick();
    EXPECT_EQ(np->markedRow(), 1);

    // Leaving the view takes the mark away.
    list->setListMode(QStringLiteral("/1"));
    player->tick();
    EXPECT_EQ(np->markedRow(), -1);
    EXPECT_EQ(marks.last(), -1);
}

// Dropped files are added only up to the capacity. Here capacity - 2 entries are already set, so
// of three dropped files the first two are added, appendDropped returns 2, and a box reports the
// limit.
TEST_F(NowPlayingTest, DroppedFilesStopAtTheCapacity)
{
    QStringList many;
    // Fills the list by cycling through the four files until it is two short of capacity().
    for (int i = 0; i < NowPlaying::capacity() - 2; ++i)
        many << files[i % 4];
    np->setEntries(many, 1);
    EXPECT_EQ(np->appendDropped({files[1], files[2], files[3]}), 2);
    EXPECT_EQ(np->count(), NowPlaying::capacity());
    EXPECT_EQ(np->GlobList().mid(NowPlaying::capacity() - 2), files.mid(1, 2));
    EXPECT_TRUE(services.prompter.last().text.startsWith(
        QStringLiteral("Dépassement du nombre maximum de fichiers.\n Nombre maximum autorisé : 3600\n\nPour l'augmenter")))
        << services.prompter.last().text.toStdString();
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération impossible");
}
