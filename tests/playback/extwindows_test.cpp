// External windows on the fake engine: the ten slots and the refused eleventh, the slot settings at both
// ends, the end of the list, previous and next, pause and resume on activation, closing, and the windows
// that show a playlist kept in step with its file.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialist.h"
#include "playback/extwindows.h"
#include "playback/playercontroller.h"
#include "playback/playlist.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/mediafixtures.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// A drawn window as the core sees it: what it was asked to do, and the geometry it reports.
struct FakeFrame final : ExtWindowFrame {
    // Stays at the last placement passed to showAt.
    QRect shownAt;
    // Default-constructed QSize is invalid, so tests use isValid to tell whether fitToVideo was
    // ever called.
    QSize fitted;
    // An empty optional stands for a window that is not in its normal state; closing such a window
    // leaves its slot's settings untouched.
    std::optional<QRect> geometry;
    // Counts bringToFront calls, for example each reuse of the single window in one-window mode.
    int raised = 0;
    // The frame deletes itself on dispose, so a test can only observe disposal through this flag,
    // which is set before the delete.
    bool *disposed = nullptr;
    void showAt(const QRect &placement) override { shownAt = placement; }
    void fitToVideo(QSize pixels) override { fitted = pixels; }
    std::optional<QRect> normalGeometry() const override { return geometry; }
    void bringToFront() override { ++raised; }
    void dispose() override
    {
        if (disposed)
            *disposed = true;
        delete this;
    }
};

class ExtWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        buildFileTypeLists({}, {});
        CtlPlayer_CLS::errorMemory() = {};
        dir = freshDir(QStringLiteral("ext"));
        // The trailing slash matters: the resume file's path is built by appending its name
        // directly to this directory.
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        QDir().mkpath(appDirs().userCfgDir);
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
            // Each audio file is 4096 bytes of filler, and the fake engine gives it a 10-second
            // duration, keyed by file name.
            files << writeFile(dir + u'/' + QLatin1String(name), QByteArray(4096, 'x'));
            factory.media[QLatin1String(name)].duration = 10;
        }
        video = writeFile(dir + QStringLiteral("/film.avi"), aviHeader(320, 240));
        // The video is 30 seconds long at 320 by 240, the size the fitting test expects.
        factory.media[QStringLiteral("film.avi")] = {30, QSize(320, 240)};
        // The main player is built before the windows because ExternalWindows holds a reference to
        // it.
        mainPlayer = std::make_unique<PlayerController>(factory);
        windows = std::make_unique<ExternalWindows>(factory, *mainPlayer);
        // Each new frame is recorded under its slot so tests can inspect it. A reopened slot
        // overwrites the entry with its new frame. After a close, the old entry points at a frame
        // that dispose has deleted, so it must not be read.
        windows->setFrameFactory([this](ExternalWindow &w) {
            auto *f = new FakeFrame;
            frames[w.slot()] = f;
            return f;
        });
    }

    // Without this, the windows run in one-window mode and every open lands in slot 1.
    void multiple(int count)
    {
        config().set(u"FrmMedia_Multiple_Enabled", true);
        config().set(u"FrmMedia_Multiple_Count", count);
    }
    ExternalWindow &w(int slot) { return *windows->window(slot); }
    QString playing(int slot) { return w(slot).player().MonPlayer().Filename(); }
    int state(int slot) { return w(slot).player().MonPlayer().PlayState(); }
    // The file of every engine plays to its end and the windows' timers see it.
    void endOfFile(int slot)
    {
        // 31 seconds is past the end of both the 10-second audio files and the 30-second video, so
        // any current file ends. Time accumulates across calls.
        factory.advance(31);
        w(slot).tick();
    }

    // Its prompter records every message box, which tests count and inspect.
    FakeServices services;
    FakeEngineFactory factory;
    QString dir;
    QStringList files;
    QString video;
    std::unique_ptr<PlayerController> mainPlayer;
    std::unique_ptr<ExternalWindows> windows;
    std::map<int, FakeFrame *> frames;
};

} // namespace

TEST_F(ExtWindowsTest, TenSlotsThenTheEleventhIsRefusedWithItsMessage)
{
    multiple(10);
    for (int i = 1; i <= 10; ++i) {
        // files[i % 3] cycles through b, c, a, so slot 10 gets files[1], the file checked after
        // the refused open.
        EXPECT_EQ(windows->open({files[i % 3]}, QString(), true), i);
        EXPECT_EQ(windows->openCount(), i);
        EXPECT_EQ(state(i), StatePlaying);
    }
    EXPECT_TRUE(services.prompter.boxes.empty());

    // With all ten slots busy, the open returns -1 and shows one information box.
    EXPECT_EQ(windows->open({files[0]}, QString(), true), -1);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().title, QStringLiteral("Auralith 2012 : Commande annulée"));
    EXPECT_EQ(services.prompter.last().text,
              QStringLiteral("Toutes les fenêtres externes sont occupées.\nVeuillez fermer une fenêtre externe."));
    EXPECT_EQ(services.prompter.last().icon(), Box::Information);
    EXPECT_EQ(windows->openCount(), 10);
    EXPECT_EQ(playing(10), files[1]) << "no window changed";

    // Closing slot 4 makes it the only free slot, so the next open must return 4.
    windows->close(4);
    EXPECT_EQ(windows->openCount(), 9);
    EXPECT_EQ(windows->open({files[2]}, QString(), true), 4) << "the freed slot is taken";
}

TEST_F(ExtWindowsTest, TheUsableCountBoundsTheSlots)
{
    // The usable count caps the slots at 2, even though ten exist.
    multiple(2);
    EXPECT_EQ(windows->open({files[0]}, QString(), true), 1);
    EXPECT_EQ(windows->open({files[1]}, QString(), true), 2);
    EXPECT_EQ(windows->open({files[2]}, QString(), true), -1);
    EXPECT_EQ(services.prompter.boxes.size(), 1u);
    windows->close(1);
    // The slot freed by the close is reused.
    EXPECT_EQ(windows->open({files[2]}, QString(), true), 1);
}

// multiple() is not called here, so this runs in one-window mode.
TEST_F(ExtWindowsTest, OneWindowModeReusesSlotOneAndTheCountNeverDrifts)
{
    const QString playlist = dir + QStringLiteral("/liste.m3u");
    EXPECT_EQ(windows->open(files, playlist, true), 1);
    FakeFrame *first = frames[1];
    EXPECT_EQ(windows->open({files[2]}, dir + QStringLiteral("/autre.m3u"), true), 1);
    EXPECT_EQ(windows->open({video}, QString(), true), 1);
    EXPECT_EQ(frames[1], first) << "the open window is reused as it stands";
    // The second and third opens each reuse the window and raise it once.
    EXPECT_EQ(first->raised, 2);
    EXPECT_EQ(windows->openCount(), 1);
    // The playlist name stays as first opened, while the file list is replaced by the latest open.
    EXPECT_EQ(w(1).playlistShown(), playlist) << "the window keeps the playlist it was first opened with";
    EXPECT_EQ(w(1).playList(), QStringList{video});

    // Repeated closes and closeAll on an already closed slot must not push the count below zero.
    windows->close(1);
    windows->close(1);
    windows->closeAll();
    EXPECT_EQ(windows->openCount(), 0);
    EXPECT_EQ(windows->open({files[0]}, QString(), true), 1);
    EXPECT_EQ(windows->openCount(), 1);
}

TEST_F(ExtWindowsTest, SlotsOneToTenUseSettingsZeroToNine)
{
    multiple(10);
    // Slot numbers run from 1 to 10, and settings indices are one lower.
    EXPECT_EQ(ExternalWindows::settingsIndex(1), 0);
    EXPECT_EQ(ExternalWindows::settingsIndex(10), 9);
    config().setSlotValue(u"FrmMedia_Locate_Left", 9, 1500);
    config().setSlotValue(u"FrmMedia_Locate_Top", 9, 0); // 0 keeps the window's own
    config().setSlotValue(u"FrmMedia_Locate_Width", 9, 6000);
    config().setSlotValue(u"FrmMedia_Locate_Height", 9, 4500);
    // Only the width is set for slot 1, so that test checks the width alone.
    config().setSlotValue(u"FrmMedia_Locate_Width", 0, 7000);
    for (int i = 1; i <= 10; ++i)
        windows->open({files[0]}, QString(), false);
    EXPECT_EQ(frames[10]->shownAt, QRect(1500, 0, 6000, 4500));
    EXPECT_EQ(frames[1]->shownAt.width(), 7000);

    struct Row { int slot; QRect normal; QRect stored; };
    const Row rows[] = {
        {1, QRect(300, 450, 6200, 5100), QRect(300, 450, 6200, 5100)},
        {10, QRect(30, 60, 120, 45), QRect(30, 60, 500, 100)}, // smaller than 500 by 100
    };
    for (const Row &r : rows) {
        frames[r.slot]->geometry = r.normal;
        // Closing a window in its normal state writes its normal geometry to settings index slot −
        // 1.
        windows->close(r.slot);
        const int i = r.slot - 1;
        EXPECT_EQ(QRect(int(config().slotValue(u"FrmMedia_Locate_Left", i)), int(config().slotValue(u"FrmMedia_Locate_Top", i)),
                        int(config().slotValue(u"FrmMedia_Locate_Width", i)),
                        int(config().slotValue(u"FrmMedia_Locate_Height", i))),
                  r.stored)
            << "slot " << r.slot;
    }
    // Slots 2 to 9 are still open, so this open takes slot 1 and the next one takes slot 10.
    EXPECT_EQ(windows->open({files[0]}, QString(), false), 1);
    EXPECT_EQ(frames[1]->shownAt, QRect(300, 450, 6200, 5100));
    EXPECT_EQ(windows->open({files[0]}, QString(), false), 10);
    EXPECT_EQ(frames[10]->shownAt, QRect(30, 60, 500, 100)) << "a small window reopens at 500 by 100";

    // A window that is not in its normal state leaves its slot's settings alone.
    frames[10]->geometry.reset();
    windows->close(10);
    EXPECT_EQ(config().slotValue(u"FrmMedia_Locate_Width", 9), 500.0);
}

TEST_F(ExtWindowsTest, EndOfTheListWrapsWithAutoreverseAndStopsWithout)
{
    // Each pass opens slot 1 and closes it at the end, so the second pass reuses the same slot
    // with the other setting.
    for (bool autoreverse : {true, false}) {
        config().set(u"Play_Autoreverse", autoreverse);
        ASSERT_EQ(windows->open({files[0], files[1]}, QString(), true), 1);
        // At the end of the first file the window moves to entry 1.
        endOfFile(1);
        EXPECT_EQ(playing(1), files[1]);
        EXPECT_EQ(w(1).currentEntry(), 1);
        // At the end of the last entry: with autoreverse the window wraps to entry 0 and keeps
        // playing; without it, the window stops, turns off its timer and enables Play but not
        // Pause.
        endOfFile(1);
        if (autoreverse) {
            EXPECT_EQ(playing(1), files[0]);
            EXPECT_EQ(state(1), StatePlaying);
            EXPECT_EQ(w(1).currentEntry(), 0);
        } else {
            EXPECT_EQ(state(1), StateStopped);
            EXPECT_FALSE(w(1).timerOn());
            EXPECT_TRUE(w(1).player().panel().key(QStringLiteral("Play")));
            EXPECT_FALSE(w(1).player().panel().key(QStringLiteral("Pause")));
        }
        windows->close(1);
    }
}

TEST_F(ExtWindowsTest, PreviousAndNextWrapAndAMissingFileChangesNothing)
{
    ASSERT_EQ(windows->open(files, QString(), true), 1);
    EXPECT_TRUE(w(1).player().panel().key(QStringLiteral("Suivant")));
    EXPECT_TRUE(w(1).player().panel().key(QStringLiteral("Precedent")));
    // Playback starts at entry 0, so Precedent wraps to entry 2 and Suivant then wraps back to 0.
    w(1).Precedent();
    EXPECT_EQ(playing(1), files[2]) << "before the first comes the last";
    w(1).Suivant();
    EXPECT_EQ(playing(1), files[0]) << "after the last comes the first";

    // With files[1] missing, Suivant leaves entry 0 playing and shows no message box.
    QFile::remove(files[1]);
    w(1).Suivant();
    EXPECT_EQ(playing(1), files[0]);
    EXPECT_EQ(w(1).currentEntry(), 0);
    EXPECT_EQ(state(1), StatePlaying);
    EXPECT_TRUE(services.prompter.boxes.empty());

    // In one-window mode this reuses slot 1 with a single entry, so Suivant is disabled.
    windows->open({files[0]}, QString(), true);
    EXPECT_FALSE(w(1).player().panel().key(QStringLiteral("Suivant"))) << "one entry";
}

TEST_F(ExtWindowsTest, ActivationPausesTheOthersAndResumesTheActiveOne)
{
    multiple(3);
    ASSERT_TRUE(mainPlayer->JouePlayer(files[2], true, false, false, true));
    windows->open({files[0]}, QString(), true);
    windows->open({files[1]}, QString(), true);

    // Activating window 1 pauses the main player and window 2, and flags both as paused
    // automatically.
    windows->activated(1);
    EXPECT_EQ(mainPlayer->MonPlayer().PlayState(), StatePaused);
    EXPECT_TRUE(windows->mainAutoPaused());
    EXPECT_EQ(state(1), StatePlaying);
    EXPECT_EQ(state(2), StatePaused);
    EXPECT_TRUE(w(2).autoPaused());

    windows->activated(2); // paused by hand or not, the active window plays again
    EXPECT_EQ(state(2), StatePlaying);
    EXPECT_FALSE(w(2).autoPaused());
    EXPECT_EQ(state(1), StatePaused);
    EXPECT_TRUE(w(1).autoPaused());

    // Slot 0 stands for the main window. It resumes only because it was auto-paused, and the
    // external windows stay paused.
    windows->activated(0);
    EXPECT_EQ(mainPlayer->MonPlayer().PlayState(), StatePlaying);
    EXPECT_FALSE(windows->mainAutoPaused());
    EXPECT_EQ(state(1), StatePaused);
    EXPECT_EQ(state(2), StatePaused);

    // Paused by hand, the main window stays paused when it comes back.
    mainPlayer->PauseNorm();
    windows->activated(1);
    EXPECT_FALSE(windows->mainAutoPaused());
    windows->activated(0);
    EXPECT_EQ(mainPlayer->MonPlayer().PlayState(), StatePaused);

    // With this setting off, activation neither pauses nor resumes anything, yet the active slot
    // is still recorded.
    config().set(u"FenVideo_ForceLecturePause", false);
    mainPlayer->PlayNorm();
    windows->activated(2);
    EXPECT_EQ(mainPlayer->MonPlayer().PlayState(), StatePlaying);
    EXPECT_EQ(state(2), StatePaused);
    EXPECT_EQ(windows->activeSlot(), 2);
}

TEST_F(ExtWindowsTest, ClosingReleasesThePlayerAndSavesTheResumePosition)
{
    config().set(u"Play_RSM_SaveFilePosition", true);
    ASSERT_EQ(windows->open({video}, QString(), true), 1);
    FakeMediaEngine *engine = factory.last();
    ASSERT_NE(engine, nullptr);
    // 12 seconds into the 30-second video, the window is paused so the saved position is 12.
    factory.advance(12);
    w(1).Pause();
    bool disposed = false;
    frames[1]->disposed = &disposed;
    const size_t alive = factory.live().size();
    windows->close(1);
    EXPECT_TRUE(disposed);
    EXPECT_FALSE(windows->busy(1));
    // Closing disposes the frame and releases the window's own engine, so exactly one engine fewer
    // is alive.
    EXPECT_EQ(factory.live().size(), alive - 1) << "the window's engine is gone";
    QFile rsm(appDirs().userCfgDir + QStringLiteral("Auralith.rsm"));
    ASSERT_TRUE(rsm.open(QIODevice::ReadOnly));
    // The saved entry holds the quoted path, then fields that include the 12-second position and
    // the 30-second duration.
    EXPECT_TRUE(rsm.readAll().startsWith("\"" + video.toUtf8() + "\",16384,12,30")) << "paused: the position is kept";
}

TEST_F(ExtWindowsTest, AudioShowsTheViewAndVideoThePictureFittedWhenAsked)
{
    multiple(3);
    windows->open({files[0]}, QString(), true);
    // An audio file shows the list view with its single entry, and the frame is never fitted.
    EXPECT_EQ(w(1).action(), QStringLiteral("Aff_Liste"));
    EXPECT_EQ(w(1).view().count(), 1);
    EXPECT_FALSE(frames[1]->fitted.isValid());

    windows->open({video}, QString(), true);
    EXPECT_EQ(w(2).action(), QStringLiteral("Aff_Image"));
    // Video fits the frame to the picture's pixel size when automatic resizing is on, which is the
    // default.
    EXPECT_EQ(frames[2]->fitted, QSize(320, 240));

    config().set(u"FrmMedia_RedimAuto", false);
    // With resizing off the picture is still shown, but fitToVideo is not called.
    windows->open({video}, QString(), true);
    EXPECT_TRUE(w(3).showsPicture());
    EXPECT_FALSE(frames[3]->fitted.isValid());

    struct Row { QSize video; int bars; QSize frame; QSize expected; };
    const Row rows[] = {
        {QSize(640, 480), 900, QSize(120, 450), QSize(9720, 8550)},
        {QSize(160, 120), 900, QSize(120, 450), QSize(5060, 3150)}, // never narrower than 5060 twips
    };
    for (const Row &r : rows)
        EXPECT_EQ(ExternalWindow::fittedSize(r.video, r.bars, r.frame), r.expected);
}

TEST_F(ExtWindowsTest, CaptionNamesThePlaylistAndTheFile)
{
    multiple(3);
    windows->open({files[1]}, QString(), true);
    // Without a playlist, the caption names the slot number and the file name.
    EXPECT_EQ(w(1).caption(), QStringLiteral("Auralith - Player 1: b.mp3"));
    windows->open({files[0], files[2]}, dir + QStringLiteral("/Soirée.M3U"), true);
    // With a playlist, the playlist's base name without its extension precedes the file, whatever
    // the extension's case, and the caption follows the current entry.
    EXPECT_EQ(w(2).caption(), QStringLiteral("Auralith - Player 2: Soirée/a.mp3"));
    w(2).Suivant();
    EXPECT_EQ(w(2).caption(), QStringLiteral("Auralith - Player 2: Soirée/c.mp3"));
}

TEST_F(ExtWindowsTest, WithoutAutoStartTheFirstFileWaits)
{
    // Without auto start the first file is loaded but not played until Play.
    windows->open(files, QString(), false);
    EXPECT_EQ(playing(1), files[0]);
    EXPECT_NE(state(1), StatePlaying);
    w(1).Play();
    EXPECT_EQ(state(1), StatePlaying);
    // An empty file list opens nothing and returns -1.
    EXPECT_EQ(windows->open({}, QString(), true), -1) << "nothing to open";
}

TEST_F(ExtWindowsTest, ChildSafetyHidesAndNeverPlaysHiddenFiles)
{
    const QString hidden = writeFile(dir + QStringLiteral("/adulte-x.mp3"), QByteArray(4096, 'x'));
    config().set(u"SafeChild_Activated", true);
    config().set(u"SafeChild_Text", QStringLiteral("ADULTE"));
    config().set(u"SafeChild_Pos", 1);
    // The hidden file's name contains the filtered text in another case, and it is left out of
    // both the view and playback.
    windows->open({hidden, files[0]}, QString(), true);
    EXPECT_EQ(w(1).view().paths(), QStringList{files[0]});
    EXPECT_EQ(playing(1), files[0]);
    // Only one entry remains, so Suivant stays on files[0].
    w(1).Suivant();
    EXPECT_EQ(playing(1), files[0]);
}

TEST_F(ExtWindowsTest, HeaderClickExplainsTheOrderIsFixed)
{
    windows->open(files, QString(), true);
    // The entries cannot be reordered, so a header click shows a message box instead of sorting.
    w(1).headerClicked();
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(services.prompter.last().text,
              QStringLiteral("Procédure : Trie de colonne dans cette liste de fichiers média\nCette liste de fichiers "
                             "média est associée à une liste 'En cours', donc sans modification possible dans "
                             "l'ordre des fichiers."));
}

TEST_F(ExtWindowsTest, WindowsShowingAPlaylistFollowItsFile)
{
    config().set(u"SafePlaylist", true);
    config().set(u"Playlist_Path", dir);
    // Registers the windows so the playlist functions below can update them. It is cleared at the
    // end so later tests do not reach a destroyed object.
    setExternalWindows(windows.get());
    const QString playlist = dir + QStringLiteral("/soir.m3u");
    ASSERT_TRUE(writePlaylist(playlist, {files[0]}));
    multiple(2);
    // Window 1 shows the playlist, while window 2 plays the same file without one.
    windows->open({files[0]}, playlist, true);
    windows->open({files[0]}, QString(), true);
    EXPECT_FALSE(w(1).player().panel().key(QStringLiteral("Suivant")));

    // Another playlist whose name differs by case is another file.
    ASSERT_TRUE(writePlaylist(dir + QStringLiteral("/SOIR.m3u"), {files[2]}));
    // Playlist names are compared by case, so changes to SOIR.m3u do not reach the window showing
    // soir.m3u.
    EXPECT_EQ(appendToPlaylist(dir + QStringLiteral("/SOIR.m3u"), {files[1]}), QStringList{files[1]});
    EXPECT_EQ(w(1).playList(), QStringList{files[0]});

    // Appended: the window showing the playlist takes the lines.
    EXPECT_EQ(appendToPlaylist(playlist, {files[1], files[2]}), (QStringList{files[1], files[2]}));
    EXPECT_EQ(w(1).playList(), (QStringList{files[0], files[1], files[2]}));
    EXPECT_EQ(w(1).view().paths(), (QStringList{files[0], files[1], files[2]}));
    EXPECT_TRUE(w(1).player().panel().key(QStringLiteral("Suivant")));
    EXPECT_EQ(w(2).playList(), QStringList{files[0]}) << "a window not showing it stays as it is";

    // Lines removed while the second one plays: the current entry stays on its file.
    w(1).Suivant();
    ASSERT_EQ(removeFromPlaylist(playlist, {files[0]}, QStringLiteral("Effacer")), 1);
    EXPECT_EQ(w(1).view().paths(), (QStringList{files[1], files[2]}));
    // Removing the line above shifts the current index from 1 to 0, while the same file keeps
    // playing.
    EXPECT_EQ(w(1).currentEntry(), 0);
    EXPECT_EQ(playing(1), files[1]);

    // A rename updates both the shown playlist and the caption's playlist name.
    notifyPlaylistRenamed(playlist, dir + QStringLiteral("/nuit.m3u"));
    EXPECT_EQ(w(1).playlistShown(), dir + QStringLiteral("/nuit.m3u"));
    EXPECT_EQ(w(1).caption(), QStringLiteral("Auralith - Player 1: nuit/b.mp3"));
    setExternalWindows(nullptr);
}
