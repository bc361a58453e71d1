// The player's key combinations in the real assembly of a run, without a window: the key texts and their
// table, the summary of the shortcuts, the pause after a command, and the window the commands act on (the
// active external window while it is open, else the main window). Also the desktop's hold on the main
// window's player: its state as the desktop sees it and its commands.
#include "app/hotkeys.h"
#include "app/mainsession.h"
#include "app/playerremote.h"
#include "app/commands.h"
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/bookmarks.h"
#include "playback/extwindows.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "platform/desktopcontrol.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/mediafixtures.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// ---- Key texts ----

TEST(PlayerKeyTexts, ScanCodesMakeTheTextInCodeOrderAndTheTableNamesTheCommand)
{
    // Each case holds the scan codes pressed, the text they must give and the command the table
    // gives that text. The text names the keys in ascending code order, whatever order they are
    // listed in. For example, {25, 157, 56} sorts to 25, 56, 157 and reads p, Alt, Ctrl, so
    // "pAltCtrl". A right-hand key (157, 184) gives the same name as the left one (29, 56), and 42
    // and 156 add nothing to the text.
    struct Case {
        std::vector<int> down;
        const char *text;
        std::optional<PlayerKey> key;
    };
    const Case cases[] = {
        {{56, 29, 25}, "pCtrlAlt", PlayerKey::PlayPause},        // left Control, left Alt
        {{25, 157, 56}, "pAltCtrl", PlayerKey::PlayPause},       // right Control, left Alt
        {{184, 25, 29}, "pCtrlAlt", PlayerKey::PlayPause},       // left Control, right Alt
        {{25, 29, 56, 42}, "pCtrlAlt", PlayerKey::PlayPause},    // Shift adds nothing
        {{31, 29, 56}, "CtrlsAlt", PlayerKey::Stop},
        {{31, 157, 56}, "sAltCtrl", PlayerKey::Stop},
        {{23, 29, 56}, "iCtrlAlt", PlayerKey::BookmarkEditor},
        {{23, 157, 184}, "iCtrlAlt", PlayerKey::BookmarkEditor},
        {{28, 56}, "EntréeAlt", PlayerKey::FullScreen},
        {{28, 184}, "EntréeAlt", PlayerKey::FullScreen},
        {{25, 31, 29, 56}, "pCtrlsAlt", std::nullopt},           // P and S together
        {{28, 29, 56}, "EntréeCtrlAlt", std::nullopt},
        {{25, 29}, "pCtrl", std::nullopt},
        {{25, 56}, "pAlt", std::nullopt},
        {{156, 56}, "Alt", std::nullopt},                        // the keypad's Enter is not of interest
        {{}, "", std::nullopt},
    };
    // Each text is checked both ways: the codes must produce it, and the table must map it to the
    // expected command or to none. "pCtrlsAlt" (P and S together) and "EntréeCtrlAlt" reach no
    // command even though each contains a full combination.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.text).toStdString());
        EXPECT_EQ(playerKeyText(c.down), QString::fromUtf8(c.text));
        EXPECT_EQ(playerKeyOf(QString::fromUtf8(c.text)), c.key);
    }
    // Texts of the table that no scan-code order gives, and case counting.
    EXPECT_EQ(playerKeyOf(QStringLiteral("AltEntrée")), PlayerKey::FullScreen);
    // "CtrlpAlt" puts p between Ctrl and Alt, which ascending codes 25, 29, 56 never give, yet the
    // table still names a command for it.
    EXPECT_EQ(playerKeyOf(QStringLiteral("CtrliAlt")), PlayerKey::BookmarkEditor);
    EXPECT_EQ(playerKeyOf(QStringLiteral("CtrlpAlt")), PlayerKey::PlayPause);
    EXPECT_EQ(playerKeyOf(QStringLiteral("pAltCtrl")), PlayerKey::PlayPause);
    // Matching is exact on case and accents: capital "P" and "Entree" without its accent are not
    // in the table.
    EXPECT_EQ(playerKeyOf(QStringLiteral("PCtrlAlt")), std::nullopt);
    EXPECT_EQ(playerKeyOf(QStringLiteral("EntreeAlt")), std::nullopt);
}

TEST(PlayerKeyTexts, TheRegisteredChordsAreTheFourCombinations)
{
    QStringList texts;
    // Each registered chord is turned back into scan codes and then into text, so these four texts
    // are ones the table maps. The expected list follows the order chords() returns, not the order
    // of the cases above.
    for (const KeyChord &c : PlayerKeys::chords())
        texts << playerKeyText(scanCodesOf(c));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("EntréeAlt"), QStringLiteral("iCtrlAlt"), QStringLiteral("CtrlsAlt"),
                                  QStringLiteral("pCtrlAlt")}));
}

// ---- The summary ----

TEST(ShortcutSummary, RowsSortedWithTheMenuCaptionsAsShown)
{
    // The rows are listed in ascending order of their key text: "Alt+Ctrl+…" comes before
    // "Alt+Entrée", then the "Ctrl+" keys, then F1 to F8. Key texts carry no spaces.
    const std::vector<ShortcutRow> expected = {
        {QStringLiteral("Alt+Ctrl+I"), QStringLiteral("Editeur de signets...")},
        {QStringLiteral("Alt+Ctrl+P"), QStringLiteral("Player : Lecture/Pause")},
        {QStringLiteral("Alt+Ctrl+S"), QStringLiteral("Player : Stop")},
        {QStringLiteral("Alt+Entrée"), QStringLiteral("Vidéo plein écran")},
        {QStringLiteral("Ctrl+A"), QStringLiteral("Sélectionner tout")},
        {QStringLiteral("Ctrl+D"), QStringLiteral("Vider l'affichage")},
        {QStringLiteral("Ctrl+F"), QStringLiteral("Rechercher fichiers...")},
        {QStringLiteral("Ctrl+I"), QStringLiteral("Afficher image associée")},
        {QStringLiteral("Ctrl+M"), QStringLiteral("Mémoire écran...")},
        {QStringLiteral("Ctrl+N"), QStringLiteral("Mode Nom de fichier")},
        {QStringLiteral("Ctrl+O"), QStringLiteral("Ouvrir...")},
        {QStringLiteral("Ctrl+T"), QStringLiteral("Mode Tag Version 1")},
        {QStringLiteral("Ctrl+U"), QStringLiteral("Profil de configuration...")},
        {QStringLiteral("F1"), QStringLiteral("Aide sur Auralith")},
        {QStringLiteral("F3"), QStringLiteral("Info fichiers...")},
        {QStringLiteral("F5"), QStringLiteral("Actualiser")},
        {QStringLiteral("F6"), QStringLiteral("Jouer rapidement le fichier sélectionné (...)")},
        {QStringLiteral("F7"), QStringLiteral("Jouer sélection en cours")},
        {QStringLiteral("F8"), QStringLiteral("Additionner sélection dans En cours")},
    };
    const std::vector<ShortcutRow> rows = shortcutSummary();
    // The sizes are asserted first so the indexed loop below never reads past the end of either
    // vector.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].keys, expected[i].keys) << i;
        EXPECT_EQ(rows[i].description, expected[i].description) << i;
    }
}

TEST(ShortcutSummary, EveryKeyShownIsTheKeyOfItsMenuEntry)
{
    // The summary must name keys that work: each row's key is the one the menu entry of the same caption
    // answers to (its shortcut, or the combination its caption shows after a tab).
    for (const ShortcutRow &row : shortcutSummary()) {
        if (row.description.startsWith(QStringLiteral("Player : ")))
            continue;
        const CommandDef *entry = nullptr;
        // The loop does not stop at a match, so the last Action entry whose plain caption equals
        // the row wins. Entries of other kinds are passed over.
        for (const CommandDef &d : commandTable())
            if (d.kind == CommandKind::Action && plainCaption(d.caption) == row.description)
                entry = &d;
        ASSERT_NE(entry, nullptr) << row.description.toStdString();
        // The entry's shortcut is used, or its hint when the shortcut is empty. Spaces are removed
        // before comparing, so a hint written "Ctrl + F" would still match the row "Ctrl+F".
        QString key = entry->shortcut.isEmpty() ? entry->hint : entry->shortcut;
        key.remove(u' ');
        EXPECT_EQ(row.keys, key) << row.description.toStdString();
    }
}

TEST(ShortcutSummary, PlainCaptionDropsTheMarksAndTheTextAfterATab)
{
    // A single "&" marks the next letter and is dropped, "&&" gives one literal "&", a trailing
    // "&" is dropped, and everything from the tab on is cut.
    EXPECT_EQ(plainCaption(QStringLiteral("Vi&der l'affichage")), QStringLiteral("Vider l'affichage"));
    EXPECT_EQ(plainCaption(QStringLiteral("Copier && coller\tCtrl+C")), QStringLiteral("Copier & coller"));
    EXPECT_EQ(plainCaption(QStringLiteral("Fin&")), QStringLiteral("Fin"));
}

// ---- The commands on the active window ----

class PlayerKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Global state shared by every test is reset here: the configuration, the file type lists
        // and the player's error memory. TearDown resets the configuration again.
        config().resetDefaults();
        config().set(u"SafeConfig", true);
        buildFileTypeLists({}, {});
        CtlPlayer_CLS::errorMemory() = {};
        dir = freshDir(QStringLiteral("hotkeys"));
        // The log directory and the user configuration directory point into this test's fresh
        // directory. The configuration directory is created because later writes expect it to
        // exist.
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        QDir().mkpath(appDirs().userCfgDir);
        // Three 4096-byte audio files are written. The fake engine knows each one by file name,
        // not full path, and gives it a duration of 100. That is where the remote's length of
        // 100'000'000 µs comes from later.
        for (const char *name : {"Artiste A - Album X - Titre Un.mp3", "deux.mp3", "trois.mp3"}) {
            files << writeFile(dir + u'/' + QString::fromUtf8(name), QByteArray(4096, 'x'));
            factory.media[QString::fromUtf8(name)].duration = 100;
        }
        // A 320×240 video header is written, and the fake has a matching entry with that size. The
        // full-screen and bookmark tests tell video from audio by this file.
        video = writeFile(dir + QStringLiteral("/film.avi"), aviHeader(320, 240));
        factory.media[QStringLiteral("film.avi")] = {30, QSize(320, 240)};
        // The session is built on the fake factory, so factory.media must be filled before this
        // point. PlayerKeys reads its clock from `now` through the lambda, which lets press() move
        // time forward without waiting.
        session = std::make_unique<MainSession>(&factory);
        keys = std::make_unique<PlayerKeys>(session->princip(), session->player(), session->extWindows(),
                                            [this] { return now; });
        // The main window's "Play" plays from its list: the list shows the files.
        for (const QString &f : files)
            session->mediaList().addLine(f);
    }
    // The files as the now-playing list read from its file at start-up, its first entry waiting in the
    // player, then played by the main window's "Play".
    void playAllAsNowPlaying()
    {
        // The list file is written in CR LF lines: the file count and 1 on the first line (for
        // three files, "3,1"), then each path in quotes, then the fixed trailing lines.
        QByteArray enc = QByteArray::number(files.size()) + ",1\r\n";
        for (const QString &f : files)
            enc += '"' + f.toUtf8() + "\"\r\n";
        enc += "\"-------\"\r\n0\r\n\"/1\"\r\n\"\",\"\"\r\n";
        ASSERT_FALSE(NowPlaying::filePath().isEmpty());
        writeFile(NowPlaying::filePath(), enc);
        ASSERT_TRUE(QFileInfo(NowPlaying::filePath()).isFile()) << NowPlaying::filePath().toStdString();
        session->nowPlaying().load(); // false: the file keeps no view
        // Checking the count confirms that every quoted path was read back as an entry.
        ASSERT_EQ(session->nowPlaying().count(), files.size());
        session->nowPlaying().loadIntoPlayer();
        ASSERT_TRUE(session->princip().run(u"Play"));
        // The remote tests that walk or seek the list start from this first file.
        ASSERT_EQ(session->player().MonPlayer().Filename(), files[0]);
    }
    void TearDown() override
    {
        setBookmarkEditorOpener({});
        // PlayerKeys holds the session's princip, player and external windows, so it is destroyed
        // before the session it refers to.
        keys.reset();
        session.reset();
        clearMediaDirectories();
        config().resetDefaults();
    }
    int mainState() { return session->player().MonPlayer().PlayState(); }
    // Ctrl+Alt+<key> pressed `afterMs` after the last press.
    bool press(KeyChord::Key key, qint64 afterMs = PlayerKeys::repeatPauseMs)
    {
        // Time moves forward before each press. The default step, repeatPauseMs, is long enough
        // for every press to run its command.
        now += afterMs;
        return keys->keyPressed({key, key != KeyChord::Enter, true});
    }

    // The bookmark editor test reads the message boxes that its prompter records.
    FakeServices services;
    FakeEngineFactory factory;
    QString dir;
    QStringList files;
    QString video;
    std::unique_ptr<MainSession> session;
    std::unique_ptr<PlayerKeys> keys;
    // The clock starts well above zero and moves only through press() or a direct addition.
    qint64 now = 1'000'000;
};

TEST_F(PlayerKeysTest, AHeldCombinationTogglesAtMostOncePerPause)
{
    ASSERT_TRUE(session->playFile(files[0]));
    ASSERT_EQ(mainState(), StatePlaying);

    EXPECT_TRUE(press(KeyChord::P));
    EXPECT_EQ(mainState(), StatePaused);
    // The key repeats while it is held: nothing until 1.728 s after the command.
    for (const qint64 step : {30, 500, 1197}) {
        // Each repeat returns false and leaves the player paused. Repeats do not restart the wait:
        // the final press 1 ms later is counted from the command, not from the last repeat.
        EXPECT_FALSE(press(KeyChord::P, step));
        EXPECT_EQ(mainState(), StatePaused);
    }
    EXPECT_TRUE(press(KeyChord::P, 1)); // 30 + 500 + 1197 + 1 = 1728
    EXPECT_EQ(mainState(), StatePlaying);
    // The pause holds every combination, not only the one just used.
    EXPECT_FALSE(press(KeyChord::S, 100));
    EXPECT_EQ(mainState(), StatePlaying);
    // A text that matches no combination runs nothing and starts no pause.
    now += PlayerKeys::repeatPauseMs;
    EXPECT_FALSE(keys->keyTextPressed(QStringLiteral("pCtrlsAlt")));
    EXPECT_EQ(mainState(), StatePlaying);
    EXPECT_TRUE(press(KeyChord::S, 0));
    EXPECT_EQ(mainState(), StateStopped);
}

TEST_F(PlayerKeysTest, PlayPauseAndStopFollowThePlayerState)
{
    // Each step names the key and the player state it must find before the press and leave after
    // it.
    struct Step {
        const char *name;
        KeyChord::Key key;
        int before, after;
    };
    // Nothing loaded: neither key does anything.
    EXPECT_TRUE(press(KeyChord::P));
    EXPECT_TRUE(press(KeyChord::S));
    // Both presses above still return true; with no file loaded, the player keeps an empty name.
    EXPECT_EQ(session->player().MonPlayer().Filename(), QString());

    // A file loaded and waiting, as after start-up, plays.
    session->player().MonPlayer().setAutoStart(false);
    session->player().MonPlayer().setFilename(files[1]);
    const Step steps[] = {
        {"waiting plays", KeyChord::P, StateWaiting, StatePlaying},
        {"playing pauses", KeyChord::P, StatePlaying, StatePaused},
        {"paused plays", KeyChord::P, StatePaused, StatePlaying},
        {"stop", KeyChord::S, StatePlaying, StateStopped},
        {"stopped stays stopped", KeyChord::S, StateStopped, StateStopped},
        {"stopped plays", KeyChord::P, StateStopped, StatePlaying},
        {"paused stops", KeyChord::S, StatePaused, StateStopped},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // "paused stops" follows "stopped plays", which leaves the player playing, so the main
        // window's "Pause" brings it to the needed state. The assertion below stops the test if a
        // reordering breaks any step's before-state.
        if (s.before == StatePaused && mainState() == StatePlaying)
            session->princip().run(u"Pause");
        ASSERT_EQ(mainState(), s.before);
        EXPECT_TRUE(press(s.key));
        EXPECT_EQ(mainState(), s.after);
        // No step unloads the file, not even Stop.
        EXPECT_EQ(session->player().MonPlayer().Filename(), files[1]);
    }
}

TEST_F(PlayerKeysTest, TheActiveExternalWindowTakesTheCommandsUntilItCloses)
{
    // External windows are enabled before open() is called.
    config().set(u"FrmMedia_Multiple_Enabled", true);
    config().set(u"FrmMedia_Multiple_Count", 3);
    ASSERT_TRUE(session->playFile(files[0]));
    ExternalWindows &windows = session->extWindows();
    const int slot = windows.open({files[1], files[2]}, QString(), true);
    // The main window is slot 0, so the first external window opened is slot 1.
    ASSERT_EQ(slot, 1);
    PlayerController &ext = windows.window(slot)->player();
    ASSERT_EQ(ext.MonPlayer().PlayState(), StatePlaying);

    // Opening alone does not make it active: the main window still is.
    EXPECT_EQ(keys->targetSlot(), 0);
    windows.activated(slot);
    EXPECT_EQ(keys->targetSlot(), slot);
    // The main state is recorded here to show that commands aimed at the external window leave the
    // main player as it was.
    const int mainBefore = mainState();
    EXPECT_TRUE(press(KeyChord::P));
    EXPECT_EQ(ext.MonPlayer().PlayState(), StatePaused);
    EXPECT_EQ(mainState(), mainBefore);
    EXPECT_TRUE(press(KeyChord::S));
    EXPECT_EQ(ext.MonPlayer().PlayState(), StateStopped);
    EXPECT_EQ(mainState(), mainBefore);

    // The main window activated again takes them back.
    windows.activated(0);
    EXPECT_EQ(keys->targetSlot(), 0);
    EXPECT_TRUE(press(KeyChord::S));
    EXPECT_EQ(mainState(), StateStopped);
    // The external window is still stopped from before, which shows the last Stop went only to the
    // main window.
    EXPECT_EQ(ext.MonPlayer().PlayState(), StateStopped);

    // An active window that closes leaves the commands to the main window.
    windows.activated(slot);
    windows.close(slot);
    // Closing the active window returns the target to slot 0 with no new activation.
    EXPECT_EQ(keys->targetSlot(), 0);
    EXPECT_TRUE(press(KeyChord::P));
    EXPECT_EQ(mainState(), StatePlaying);
}

TEST_F(PlayerKeysTest, FullScreenOnlyForAVideoOfTheActiveWindow)
{
    ASSERT_TRUE(session->playFile(files[0]));
    EXPECT_TRUE(press(KeyChord::Enter));
    EXPECT_EQ(session->player().MonPlayer().DisplaySize(), 0) << "an audio file has no full screen";

    ASSERT_TRUE(session->playFile(video));
    EXPECT_TRUE(press(KeyChord::Enter));
    // For a video, Enter switches the main player's display size between 0 and 3.
    EXPECT_EQ(session->player().MonPlayer().DisplaySize(), 3);
    EXPECT_TRUE(press(KeyChord::Enter));
    EXPECT_EQ(session->player().MonPlayer().DisplaySize(), 0);

    // An external window's video: its window goes full screen, never the main window's player.
    QList<int> toggled;
    // An external window's full screen goes through this callback, which receives the window.
    // Neither player's display size changes, as the last two checks show.
    keys->setExternalFullScreen([&toggled](ExternalWindow &w) { toggled << w.slot(); });
    config().set(u"FrmMedia_Multiple_Enabled", true);
    config().set(u"FrmMedia_Multiple_Count", 3);
    const int audio = session->extWindows().open({files[1]}, QString(), true);
    const int slot = session->extWindows().open({video}, QString(), true);
    // Consecutive slots confirm that both windows opened.
    ASSERT_EQ(slot, audio + 1);
    session->extWindows().activated(audio);
    EXPECT_TRUE(press(KeyChord::Enter));
    EXPECT_TRUE(toggled.isEmpty()) << "an audio file has no full screen";
    session->extWindows().activated(slot);
    EXPECT_TRUE(press(KeyChord::Enter));
    EXPECT_EQ(toggled, QList<int>{slot});
    EXPECT_EQ(session->player().MonPlayer().DisplaySize(), 0);
    EXPECT_EQ(session->extWindows().window(slot)->player().MonPlayer().DisplaySize(), 0);
}

TEST_F(PlayerKeysTest, TheBookmarkEditorOpensForTheActiveWindowsVideoAndOnlyOnce)
{
    QStringList shown;
    bool open = false;
    // The opener's first function reports from `open` whether an editor is already shown. The
    // second takes each new editor and records its media path. The third is an empty function.
    setBookmarkEditorOpener({[&open] { return open; },
                             [&shown](std::unique_ptr<BookmarkEditor> editor) { shown << editor->mediaPath(); },
                             [] {}});
    ASSERT_TRUE(session->playFile(files[0]));
    EXPECT_TRUE(press(KeyChord::I));
    EXPECT_TRUE(shown.isEmpty()) << "no editor for an audio file";

    const int slot = session->extWindows().open({video}, QString(), true);
    ASSERT_GT(slot, 0);
    session->extWindows().activated(slot);
    EXPECT_TRUE(press(KeyChord::I));
    EXPECT_EQ(shown, QStringList{video});

    open = true;
    // The boxes are counted before the press, so only the refusal box added by it is checked.
    const size_t boxes = services.prompter.boxes.size();
    EXPECT_TRUE(press(KeyChord::I));
    EXPECT_EQ(shown, QStringList{video});
    ASSERT_EQ(services.prompter.boxes.size(), boxes + 1);
    EXPECT_EQ(services.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(services.prompter.last().text,
              QStringLiteral("Procédure : Editeur de signets\nUne seul fenêtre de ce type peut être ouverte.\n"
                             "Veuillez d'abord fermer la fenêtre de signets actuelle."));
}

// ---- The desktop's hold on the main window's player ----

// A link that records what it is told, and lets the test drive the control as the desktop would.
struct RecordingLink : DesktopLink {
    DesktopControl &control;
    std::vector<RemoteState> seen;
    explicit RecordingLink(DesktopControl &c) : control(c) {}
    // Each notice copies the whole state at that moment, so seen.back() is the state after the
    // latest change.
    void stateChanged() override { seen.push_back(control.state()); }
};

class PlayerRemoteTest : public PlayerKeysTest {
protected:
    void SetUp() override
    {
        PlayerKeysTest::SetUp();
        // Factories left by earlier tests are cleared so that only the two added here run.
        clearDesktopLinkFactories();
        addDesktopLinkFactory([this](DesktopControl &c) {
            auto link = std::make_unique<RecordingLink>(c);
            // The link is owned through the unique_ptr returned to the caller; the fixture keeps
            // only a raw pointer to read what it recorded.
            recording = link.get();
            return link;
        });
        addDesktopLinkFactory([](DesktopControl &) { return std::unique_ptr<DesktopLink>(); }); // no bus
        remote = &session->remote();
        remote->startLinks();
    }
    void TearDown() override
    {
        // The first factory captures this fixture, so the factories are cleared before the fixture
        // is gone.
        clearDesktopLinkFactories();
        PlayerKeysTest::TearDown();
    }
    PlayerRemote *remote = nullptr;
    RecordingLink *recording = nullptr;
};

TEST_F(PlayerRemoteTest, TheStateAsTheDesktopSeesItFollowsThePlayer)
{
    // Two factories were added, but the second returns no link, so only the recording link is
    // counted.
    ASSERT_EQ(remote->linkCount(), 1);
    RemoteState st = remote->state();
    // With nothing played, the state is stopped, the track serial is 0, and neither pausing nor
    // seeking is offered.
    EXPECT_EQ(st.status, RemoteStatus::Stopped);
    EXPECT_EQ(st.track.serial, 0);
    EXPECT_FALSE(st.canPause);
    EXPECT_FALSE(st.canSeek);

    ASSERT_TRUE(session->playFile(files[0]));
    ASSERT_FALSE(recording->seen.empty());
    st = recording->seen.back();
    EXPECT_EQ(st.status, RemoteStatus::Playing);
    EXPECT_EQ(st.track.path, files[0]);
    // Title, artist and album come from the parts of "Artiste A - Album X - Titre Un.mp3". The
    // length is the fake's duration of 100 in microseconds: 100 × 1'000'000.
    EXPECT_EQ(st.track.title, QStringLiteral("Titre Un"));
    EXPECT_EQ(st.track.artist, QStringLiteral("Artiste A"));
    EXPECT_EQ(st.track.album, QStringLiteral("Album X"));
    EXPECT_EQ(st.track.lengthUs, 100'000'000);
    EXPECT_TRUE(st.canSeek);
    const int first = st.track.serial;
    EXPECT_GT(first, 0);

    remote->pause();
    EXPECT_EQ(recording->seen.back().status, RemoteStatus::Paused);
    remote->playPause();
    EXPECT_EQ(remote->state().status, RemoteStatus::Playing);
    remote->playPause();
    EXPECT_EQ(remote->state().status, RemoteStatus::Paused);
    remote->play();
    EXPECT_EQ(remote->state().status, RemoteStatus::Playing);
    remote->stop();
    EXPECT_EQ(remote->state().status, RemoteStatus::Stopped);
    EXPECT_EQ(remote->state().track.serial, first) << "the same file keeps its identity";

    ASSERT_TRUE(session->playFile(files[1]));
    st = remote->state();
    // "deux.mp3" has no separated parts, so its title is the name without extension and its artist
    // stays empty. A new file gets a higher serial.
    EXPECT_EQ(st.track.title, QStringLiteral("deux"));
    EXPECT_EQ(st.track.artist, QString()) << "the unknown artist is not told";
    EXPECT_GT(st.track.serial, first);
}

TEST_F(PlayerRemoteTest, NextAndPreviousWalkTheNowPlayingList)
{
    playAllAsNowPlaying();
    remote->next();
    EXPECT_EQ(session->player().MonPlayer().Filename(), files[1]);
    // From the second of three entries, going forward is still offered.
    EXPECT_TRUE(remote->state().canGoNext);
    remote->next();
    EXPECT_EQ(session->player().MonPlayer().Filename(), files[2]);
    remote->previous();
    EXPECT_EQ(session->player().MonPlayer().Filename(), files[1]);
}

TEST_F(PlayerRemoteTest, SeekingStaysWithinTheFile)
{
    playAllAsNowPlaying();
    factory.advance(10);
    const qint64 at = remote->positionUs();
    // After the fake advances by 10, the position is at least 10'000'000 µs.
    EXPECT_GE(at, 10'000'000);
    remote->seekBy(5'000'000);
    EXPECT_EQ(remote->positionUs(), at + 5'000'000);
    // From about 15 s, going back 60 s would be negative, so the position stops at 0.
    remote->seekBy(-60'000'000);
    EXPECT_EQ(remote->positionUs(), 0) << "before the start goes to the start";

    const int serial = remote->state().track.serial;
    // A position is taken only with the serial of the current track and within its length of
    // 100'000'000 µs. The serial + 1 and 101'000'000 requests below both leave it at 42 s.
    remote->setPositionUs(serial, 42'000'000);
    EXPECT_EQ(remote->positionUs(), 42'000'000);
    remote->setPositionUs(serial + 1, 7'000'000);
    EXPECT_EQ(remote->positionUs(), 42'000'000) << "another file's position is not taken";
    remote->setPositionUs(serial, 101'000'000);
    EXPECT_EQ(remote->positionUs(), 42'000'000) << "beyond the end is ignored";

    // From 42 s, adding 70 s gives 112 s, past the 100 s length, so the player moves to the next
    // list entry.
    remote->seekBy(70'000'000);
    EXPECT_EQ(session->player().MonPlayer().Filename(), files[1]) << "past the end acts as next";
}

TEST_F(PlayerRemoteTest, VolumeBetweenTheSliderAndTheDesktop)
{
    struct Case {
        int slider;
        double linear;
    };
    // 20 log10(v) decibels, in hundredths: -6.02 dB is one half, -20 dB one tenth; the slider's bottom is silence.
    const Case cases[] = {{0, 1.0}, {-602, 0.5}, {-2000, 0.1}, {-4000, 0.0}};
    for (const Case &c : cases) {
        // Each pair is checked in both directions, so sliderVolume must round to the same
        // hundredth: 20·log10(0.1) = −20 dB gives −2000.
        EXPECT_NEAR(PlayerRemote::linearVolume(c.slider), c.linear, 1e-3) << c.slider;
        EXPECT_EQ(PlayerRemote::sliderVolume(c.linear), c.slider) << c.linear;
    }
    // Out-of-range input is clamped: above 1 goes to the top (0), while negative values and NaN go
    // to the bottom (−4000).
    EXPECT_EQ(PlayerRemote::sliderVolume(2.0), 0);
    EXPECT_EQ(PlayerRemote::sliderVolume(-1.0), -4000);
    EXPECT_EQ(PlayerRemote::sliderVolume(std::nan("")), -4000);

    ASSERT_TRUE(session->playFile(files[0]));
    remote->setVolume(0.5);
    // Setting 0.5 writes −602 into the panel's volume, and the state reads back about 0.5 from it.
    EXPECT_EQ(session->player().panel().volume, -602);
    EXPECT_NEAR(remote->state().volume, 0.5, 1e-3);
}

TEST_F(PlayerRemoteTest, RaiseNeedsAWindow)
{
    EXPECT_FALSE(remote->canRaise()) << "no window to bring to the front";
    remote->raise();
    // Only the raise after setRaiser reaches the counter, so it ends at 1.
    int raised = 0;
    remote->setRaiser([&raised] { ++raised; });
    EXPECT_TRUE(remote->canRaise());
    remote->raise();
    EXPECT_EQ(raised, 1);
}

TEST_F(PlayerRemoteTest, TheDesktopsKeysReachTheActiveWindow)
{
    // The desktop is offered the same chord list that PlayerKeys registers.
    EXPECT_EQ(remote->globalChords(), PlayerKeys::chords());
    ASSERT_TRUE(session->playFile(files[0]));
    // A P chord with Ctrl and Alt from the desktop pauses the main window's player like a local
    // press.
    remote->keyPressed({KeyChord::P, true, true});
    EXPECT_EQ(mainState(), StatePaused);
}

} // namespace
