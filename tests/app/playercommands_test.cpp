// The player's commands in the real assembly, without a window: the keys follow the player, the commands
// that need a window ask the view, the reduced window's player walks the list and goes on after a file
// ended, its buttons and pop-up menu follow the command table's rules, its directory box lists and shows.
#include "app/mainsession.h"
#include "app/playercommands.h"
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/playercontroller.h"
#include "playback/reducedplayer.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Records each view request as one word, in call order, so a test can compare the whole sequence.
// setColumnHeadersVisible logs "headers" or "no headers" depending on its argument.
struct RecordingView : PlayerView {
    QStringList calls;
    void showRateWindow() override { calls << QStringLiteral("rate"); }
    void enterReducedMode() override { calls << QStringLiteral("enter"); }
    void leaveReducedMode() override { calls << QStringLiteral("leave"); }
    void setColumnHeadersVisible(bool on) override { calls << (on ? QStringLiteral("headers") : QStringLiteral("no headers")); }
};

class PlayerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting first and then setting SafeConfig gives every test the same configuration,
        // whatever an earlier test left behind.
        config().resetDefaults();
        config().set(u"SafeConfig", true);
        dir = freshDir(QStringLiteral("playercmds"));
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        const QByteArray bytes(16 * 1024, '\0');
        // The factory's media table is keyed by bare file name, not full path. Each file gets
        // length 100, which the timer test passes with advance(150).
        for (const char *name : {"un.mp3", "deux.mp3", "trois.mp3"}) {
            files << writeFile(dir + QStringLiteral("/Musique/") + QString::fromLatin1(name), bytes);
            factory.media[QString::fromLatin1(name)] = {100, QSize()};
        }
        // The session is built only after the files and factory entries exist, and the view is
        // attached straight away so every command in a test can reach it.
        session = std::make_unique<MainSession>(&factory);
        session->playerCommands().attachView(&view);
    }
    void TearDown() override
    {
        // The session goes first, before the media directories and configuration are reset under
        // it.
        session.reset();
        clearMediaDirectories();
        config().resetDefaults();
    }
    Princip &princip() { return session->princip(); }
    PlayerController &player() { return session->player(); }
    PlayerCommands &commands() { return session->playerCommands(); }
    ReducedPlayer &reduced() { return commands().reduced(); }
    MediaList &list() { return session->mediaList(); }
    // Replaces the list's contents with the three files in creation order, so rows 0, 1 and 2 hold
    // un, deux and trois.
    void fillList()
    {
        list().clear();
        for (const QString &f : files)
            list().addLine(f);
    }
    // Empty while nothing is loaded, which lets a test see that a disabled command did nothing.
    QString playing() { return player().MonPlayer().Filename(); }
    // First selected path, or an empty string when nothing is selected, since value(0) on an empty
    // list returns a default QString.
    QString selected() { return list().selectedPaths().value(0); }

    FakeServices fakes;
    FakeEngineFactory factory;
    RecordingView view;
    QString dir;
    QStringList files;
    std::unique_ptr<MainSession> session;
};

} // namespace

TEST_F(PlayerCommandsTest, KeysFollowThePlayer)
{
    // Each row gives a tool key and whether it is expected enabled while idle and then while a
    // file plays.
    struct Key { const char *key; bool idle, playing; };
    const Key keys[] = {{"Play", true, false},    {"Pause", false, true},     {"Stop", false, true},
                        {"Recule", false, true},  {"Avance", false, true},    {"NoFileMPL", false, true},
                        {"Precedent", false, false}, {"Suivant", false, false}};
    for (const Key &k : keys)
        EXPECT_EQ(princip().toolEnabled(QString::fromLatin1(k.key)), k.idle) << k.key;
    fillList();
    // Row 1 alone is selected, so Play must take the selected line rather than the first one.
    list().selection()->setCurrentIndex(list().index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    princip().runToolKey(QStringLiteral("Play"));
    EXPECT_EQ(playing(), list().pathAt(1));
    for (const Key &k : keys)
        EXPECT_EQ(princip().toolEnabled(QString::fromLatin1(k.key)), k.playing) << k.key;
    EXPECT_TRUE(princip().state().playerHoldsFile);
    // The registered media have an empty QSize, and the test expects them to count as sound, so
    // full-screen video stays disabled.
    EXPECT_FALSE(princip().evaluate(u"MNAffichageVideoPleinEcran").enabled) << "a sound file";

    // The VolOff tooltip changes with the mute state, so reading it before and after the key
    // checks the toggle both in the player and in the caption.
    EXPECT_EQ(princip().toolTip(QStringLiteral("VolOff")), "Silence");
    princip().runToolKey(QStringLiteral("VolOff"));
    EXPECT_EQ(princip().toolTip(QStringLiteral("VolOff")), "Rétablir volume");
    EXPECT_TRUE(player().MonPlayer().Mute());

    // Outside the reduced window next and previous wait for the now-playing list.
    princip().runToolKey(QStringLiteral("Suivant"));
    // The player is still on row 1: running a disabled key changes nothing.
    EXPECT_EQ(playing(), list().pathAt(1));
}

TEST_F(PlayerCommandsTest, WindowOnlyCommandsAskTheView)
{
    // Reduced size is made available first; only then does MNAffichageTailleReduite succeed and
    // ask the view to enter.
    princip().setReducedSizeVisible(true);
    fillList();
    list().selection()->setCurrentIndex(list().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    princip().runToolKey(QStringLiteral("Play"));
    EXPECT_TRUE(princip().run(u"MNLectureControles"));
    EXPECT_TRUE(princip().run(u"MNAffichageTailleReduite"));
    // One call each, with the rate window asked before the reduced mode.
    EXPECT_EQ(view.calls, QStringList({"rate", "enter"}));
    commands().miniButtonClicked(QStringLiteral("Normal"));
    EXPECT_EQ(view.calls.last(), "leave");

    // Without a window nothing is asked and nothing breaks.
    commands().attachView(nullptr);
    // With no view attached the command still reports success but records nothing, so the count
    // stays at the three calls made before.
    EXPECT_TRUE(princip().run(u"MNLectureControles"));
    EXPECT_EQ(view.calls.size(), 3);
}

TEST_F(PlayerCommandsTest, ReducedPlayerWalksTheListBothWaysAndWraps)
{
    fillList();
    list().selection()->setCurrentIndex(list().index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Row 2 is selected before entering; entering reselects row 0 alone.
    reduced().enter();
    EXPECT_TRUE(princip().state().reduced);
    EXPECT_TRUE(config().flag(u"Reduit_Actif"));
    EXPECT_EQ(selected(), list().pathAt(0)) << "entering selects the first line alone";

    struct Step { const char *command; int row; };
    // From row 0, Previous wraps to the last row (2), then goes to 1. Next goes to 2, wraps to 0,
    // then goes to 1. Each step leaves that row as the only selection and the player playing.
    const Step steps[] = {{"Precedent", 2}, {"Precedent", 1}, {"Suivant", 2}, {"Suivant", 0}, {"Suivant", 1}};
    for (const Step &s : steps) {
        // The rows name the tool keys while the mini-buttons use English names, so Precedent maps
        // to Previous and anything else to Next.
        commands().miniButtonClicked(s.command == QLatin1String("Precedent") ? QStringLiteral("Previous") : QStringLiteral("Next"));
        EXPECT_EQ(playing(), list().pathAt(s.row)) << s.command << " to " << s.row;
        EXPECT_EQ(list().selectedPaths(), QStringList{list().pathAt(s.row)});
        EXPECT_EQ(player().MonPlayer().PlayState(), StatePlaying);
    }
    // Leaving clears both the session state and the Reduit_Actif flag that entering set.
    reduced().leave();
    EXPECT_FALSE(princip().state().reduced);
    EXPECT_FALSE(config().flag(u"Reduit_Actif"));
    EXPECT_FALSE(princip().toolEnabled(QStringLiteral("Suivant"))) << "back to the now-playing list's rule";
}

TEST_F(PlayerCommandsTest, ReducedTimerGoesOnAfterTheEndAndNotAfterStop)
{
    fillList();
    reduced().enter();
    // Entering alone does not start the reduced timer; a Play through the mini-buttons does.
    EXPECT_FALSE(reduced().timerOn());
    commands().miniButtonClicked(QStringLiteral("Play"));
    EXPECT_EQ(playing(), list().pathAt(0));
    EXPECT_TRUE(reduced().timerOn());

    reduced().tick();
    EXPECT_EQ(playing(), list().pathAt(0)) << "still playing: nothing moves";

    // The file plays to its end: the player's timer stops it, the reduced timer plays the next line.
    factory.advance(150);
    player().tick();
    EXPECT_EQ(player().MonPlayer().PlayState(), StateStopped);
    // Only the reduced timer's tick moves on to row 1; the player's own tick left it stopped.
    reduced().tick();
    EXPECT_EQ(playing(), list().pathAt(1));
    EXPECT_EQ(player().MonPlayer().PlayState(), StatePlaying);
    EXPECT_EQ(selected(), list().pathAt(1));
    EXPECT_TRUE(reduced().timerOn());

    // "Stop" stays stopped.
    commands().miniButtonClicked(QStringLiteral("Stop"));
    // After a Stop by the user the tick must not restart anything: the state stays stopped and the
    // row-1 file stays loaded.
    reduced().tick();
    EXPECT_EQ(player().MonPlayer().PlayState(), StateStopped);
    EXPECT_EQ(playing(), list().pathAt(1));

    // A next line that cannot be played leaves the timer off rather than walking the list round.
    commands().miniButtonClicked(QStringLiteral("Play"));
    // Removing row 2's file makes the next line unplayable when row 1 reaches its end.
    QFile::remove(list().pathAt(2));
    factory.advance(150);
    player().tick();
    reduced().tick();
    // The test only requires that nothing plays, not one particular state.
    EXPECT_NE(player().MonPlayer().PlayState(), StatePlaying);
    EXPECT_FALSE(reduced().timerOn());
}

TEST_F(PlayerCommandsTest, MiniButtonsFollowTheCommandRules)
{
    fillList();
    reduced().enter();
    // Expected enabled state of each mini-button while idle and while playing. Previous, Next,
    // Mute and Normal are enabled in both.
    struct Row { const char *button; bool idle, playing; };
    const Row rows[] = {{"Previous", true, true}, {"Play", true, false}, {"Pause", false, true},
                        {"Stop", false, true},    {"Next", true, true},  {"Mute", true, true},
                        {"Normal", true, true}};
    for (const Row &r : rows)
        EXPECT_EQ(commands().miniButtonEnabled(QString::fromLatin1(r.button)), r.idle) << r.button;
    commands().miniButtonClicked(QStringLiteral("Pause")); // disabled: nothing
    // Nothing was loaded, so the disabled click never reached the player.
    EXPECT_TRUE(playing().isEmpty());
    commands().miniButtonClicked(QStringLiteral("Play"));
    for (const Row &r : rows)
        EXPECT_EQ(commands().miniButtonEnabled(QString::fromLatin1(r.button)), r.playing) << r.button;

    // The external player in use: only the way back to the normal window.
    princip().setExternalPlayer(true, true);
    for (const Row &r : rows)
        EXPECT_EQ(commands().miniButtonEnabled(QString::fromLatin1(r.button)), QLatin1String(r.button) == "Normal") << r.button;
}

TEST_F(PlayerCommandsTest, ReducedPopUpMenu)
{
    fillList();
    reduced().enter();
    // The menu is a copy taken at this moment, so its flags do not follow later changes; that is
    // why the test asks for a fresh menu after a toggle.
    const std::vector<ReducedMenuEntry> menu = commands().reducedMenu();
    QStringList tops;
    for (const ReducedMenuEntry &e : menu)
        tops << e.caption;
    EXPECT_EQ(tops, QStringList({"Affic&hage", "Fi&chier", "&?", "Play&back"}));

    // Turns a submenu into its captions, with "-" for each separator, so order and separators are
    // checked in one comparison.
    const auto captions = [](const ReducedMenuEntry &m) {
        QStringList out;
        for (const ReducedMenuEntry &e : m.entries)
            out << (e.separator ? QStringLiteral("-") : e.caption);
        return out;
    };
    EXPECT_EQ(captions(menu[0]), QStringList({"Taille &Normale", "Cacher t&itre des colonnes", "-", "Mode &Nom de fichier",
                                              "Mode &Tag Version 1", "Mode Tag Version &2", "-", "&Liste", "&Détails"}));
    EXPECT_EQ(captions(menu[1]), QStringList({"&Jouer sélection en cours"}));
    EXPECT_EQ(captions(menu[2]), QStringList({"&Aide sur Auralith", "A &propos de..."}));
    EXPECT_EQ(captions(menu[3]), QStringList({"P&revious", "&Play", "P&ause", "&Stop", "&Next", "&Mute"}));
    // States as the main menu's twins have them.
    EXPECT_TRUE(menu[0].entries[3].checked) << "file-name mode";
    EXPECT_TRUE(menu[0].entries[3].enabled);
    EXPECT_TRUE(menu[0].entries[1].checked) << "the column titles are hidden in the reduced window";
    EXPECT_FALSE(menu[2].entries[1].enabled) << "about is not there yet";
    EXPECT_TRUE(menu[3].entries[1].enabled);
    EXPECT_FALSE(menu[3].entries[2].enabled) << "nothing to pause";

    // Entries are run from the earlier copy. The Play entry of the Playback submenu starts the
    // player.
    commands().runReducedMenuEntry(menu[3].entries[1]);
    EXPECT_EQ(player().MonPlayer().PlayState(), StatePlaying);
    // Running the hide-titles entry while it is checked shows the headers again, and a fresh menu
    // then reports it unchecked.
    commands().runReducedMenuEntry(menu[0].entries[1]);
    EXPECT_EQ(view.calls.last(), "headers");
    EXPECT_FALSE(commands().reducedMenu()[0].entries[1].checked);
    // Separators count as entries, so entry 8 is Détails and entry 0 is Taille Normale.
    commands().runReducedMenuEntry(menu[0].entries[8]);
    EXPECT_EQ(list().view(), MediaList::View::Details);
    commands().runReducedMenuEntry(menu[0].entries[0]);
    EXPECT_EQ(view.calls.last(), "leave");
}

TEST_F(PlayerCommandsTest, DirectoryBoxListsTheMediaDirectoriesThenAll)
{
    // A second directory holding one more file lets the final choice be told apart from Musique by
    // the list count: 4 against 3.
    const QString other = dir + QStringLiteral("/Autre/");
    writeFile(other + QStringLiteral("quatre.mp3"), QByteArray(16 * 1024, '\0'));
    const QString music = dir + QStringLiteral("/Musique/");
    ASSERT_EQ(addMediaDirectory(music, -1, true), DirAdded);
    ASSERT_EQ(addMediaDirectory(other, -1, true), DirAdded);
    setCurrentMediaDirectory(other);
    // The media directories are listed in the order they were added, followed by one final entry
    // for all of them; index 1 is current because the second directory was made current.
    EXPECT_EQ(commands().directoryChoices(), QStringList({music, other, QStringLiteral("Tous\u00A0")}));
    EXPECT_EQ(commands().currentDirectoryChoice(), 1);

    commands().chooseDirectory(0);
    EXPECT_EQ(currentMediaDirectory(), music);
    EXPECT_EQ(list().count(), 3);
    // The final choice fills the list from every directory but leaves the current media directory
    // unchanged.
    commands().chooseDirectory(2);
    EXPECT_EQ(list().count(), 4) << "every media directory";
    EXPECT_EQ(currentMediaDirectory(), music);
}
