// The player of the main window on the fake engine: the commands reach it, its widgets follow it, and
// the reduced window comes and goes without losing the settings of either size.
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/reducedplayer.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/controlesplayer.h"
#include "ui/playerarea.h"
#include "ui/princip.h"
#include "ui/reducedmode.h"
#include "ui/toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include "support/qtprint.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Each test gets a fresh main window with the player area installed, on a session whose engines
// are all fakes. The fake services and the engine factory are declared first, so they are
// destroyed after the session and window that use them.
class PlayerAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration is reset before the directories and session are built, so each test
        // starts from defaults.
        config().resetDefaults();
        dir = freshDir(QStringLiteral("player"));
        // Log and user configuration files go into the fresh test directory.
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        // Big enough for the durations the fake engine gives them (the player refuses what a size cannot hold).
        song = writeFile(dir + QStringLiteral("/song.mp3"), QByteArray(8192, '\0'));
        clip = writeFile(dir + QStringLiteral("/clip.mpg"), QByteArray(8192, '\0'));
        // The fake engine looks media up by file name. The song lasts 180 seconds and has no
        // picture size; the clip lasts 60 seconds at 320×240, which makes it a video.
        factory.media[QStringLiteral("song.mp3")] = {180, QSize()};
        factory.media[QStringLiteral("clip.mpg")] = {60, QSize(320, 240)};
        // The session takes the factory, so every engine a test plays through is a fake one.
        session = std::make_unique<MainSession>(&factory);
        window = std::make_unique<PrincipWindow>(*session);
        area = PlayerArea::install(window.get(), session->player());
        // Tests drive commands through the window's controller rather than through its widgets.
        princip = window->controller();
    }
    void TearDown() override
    {
        // The window goes before the configuration is reset; the session and factory follow when
        // the fixture itself is destroyed.
        window.reset();
        config().resetDefaults();
    }
    // One line in the window's media file list, selected.
    void select(const QString &path)
    {
        // With a media list, the file becomes its only line, and row 0 is made current and
        // selected. Without one, the controller is told of one line and one selected file instead.
        if (MediaList *list = area->mediaList()) {
            list->clear();
            // A failing ASSERT here ends only this helper, not the calling test.
            ASSERT_EQ(list->addLine(path), 1);
            list->selection()->setCurrentIndex(list->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            // Both counts are 1: one line in the list and one of them selected.
            princip->setListCounts(1, 1);
            princip->setSelectedFile(path, true);
        }
    }
    // Valid only once a play has created an engine.
    FakeMediaEngine &engine() { return *factory.last(); }
    void press(QWidget *w, int x, Qt::MouseButtons buttons)
    {
        // The press is at height 2 inside the widget. The buttons argument gives the held buttons,
        // so NoButton stands for the mouse merely passing over.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 2), w->mapToGlobal(QPointF(x, 2)), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    FakeServices fakes;
    FakeEngineFactory factory;
    QString dir, song, clip;
    std::unique_ptr<MainSession> session;
    std::unique_ptr<PrincipWindow> window;
    PlayerArea *area = nullptr;
    Princip *princip = nullptr;
};

} // namespace

TEST_F(PlayerAreaTest, PlayStartsTheSelectedFileAndTheTimerMovesTheLabels)
{
    EXPECT_TRUE(princip->toolEnabled(QStringLiteral("Play")));
    EXPECT_FALSE(princip->toolEnabled(QStringLiteral("Stop")));
    // No line is selected, so Play must not even create an engine.
    princip->runToolKey(QStringLiteral("Play")); // nothing in the list: nothing happens
    EXPECT_EQ(factory.created, 0);

    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    // ASSERT, since engine() below needs the engine this play created.
    ASSERT_EQ(area->controller().MonPlayer().PlayState(), StatePlaying);
    EXPECT_EQ(engine().path, song);
    EXPECT_TRUE(area->playbackTimer()->isActive());
    // The labels and bar are moved once a second.
    EXPECT_EQ(area->playbackTimer()->interval(), 1000);
    // "1-1", the line's artist and title columns.
    EXPECT_TRUE(area->infoLine()->text().startsWith(QStringLiteral("1-1 / "))) << area->infoLine()->text().toStdString();
    EXPECT_TRUE(area->infoLine()->text().endsWith(QStringLiteral(" - song")));
    EXPECT_FALSE(princip->toolEnabled(QStringLiteral("Play")));
    // While playing, every key but Play is enabled.
    for (const char *key : {"Pause", "Stop", "Recule", "Avance", "NoFileMPL"})
        EXPECT_TRUE(princip->toolEnabled(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(princip->evaluate(u"MNFichierLibererControle").enabled);
    // The song has no picture size, so full screen is offered only for videos.
    EXPECT_FALSE(princip->evaluate(u"MNAffichageVideoPleinEcran").enabled) << "a sound file";
    EXPECT_TRUE(princip->evaluate(u"MNLectureControles").enabled);

    // At 65 seconds the labels read 01:05 of 03:00, and the bar counts seconds up to the song's
    // 180.
    factory.advance(65);
    area->controller().tick();
    EXPECT_EQ(area->elapsedLabel()->text(), QStringLiteral("01:05"));
    EXPECT_EQ(area->totalLabel()->text(), QStringLiteral("/ 03:00"));
    EXPECT_EQ(area->progressBar()->maximum(), 180);
    EXPECT_EQ(area->progressBar()->value(), 65);

    princip->runToolKey(QStringLiteral("Pause"));
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StatePaused);
    EXPECT_TRUE(princip->toolEnabled(QStringLiteral("Play")));
    princip->runToolKey(QStringLiteral("Play"));
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StatePlaying);

    // The end of the file, with no list to go on: the player stops and its keys say so.
    factory.advance(200);
    area->controller().tick();
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StateStopped);
    EXPECT_FALSE(area->playbackTimer()->isActive());
    EXPECT_TRUE(princip->toolEnabled(QStringLiteral("Play")));
    EXPECT_FALSE(princip->toolEnabled(QStringLiteral("Pause")));
    EXPECT_FALSE(princip->toolEnabled(QStringLiteral("Stop")));
    EXPECT_TRUE(area->infoLine()->text().isEmpty());
    EXPECT_FALSE(princip->evaluate(u"MNLectureControles").enabled) << "disabled at the end of a play";

    // Play again starts the same file from its start; releasing lets it go.
    princip->runToolKey(QStringLiteral("Play"));
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StatePlaying);
    EXPECT_TRUE(princip->evaluate(u"MNLectureControles").enabled);
    // Releasing empties the file name and destroys every fake engine.
    EXPECT_TRUE(princip->run(u"MNFichierLibererControle"));
    EXPECT_TRUE(area->controller().MonPlayer().Filename().isEmpty());
    EXPECT_FALSE(princip->toolEnabled(QStringLiteral("NoFileMPL")));
    EXPECT_TRUE(factory.live().empty());
}

TEST_F(PlayerAreaTest, ProgressBarSeeksUnderTheLeftButtonOnly)
{
    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    SeekBar *bar = area->progressBar();
    // At 200 pixels for 180 seconds, x = 100 is half-way (90 s) and x = 150 is three quarters (135
    // s).
    bar->resize(200, 10);
    struct Case {
        double playedBefore;
        int x;
        Qt::MouseButtons buttons;
        double expected;
    } cases[] = {
        {0, 100, Qt::LeftButton, 0.1},      // below one second: no seeking yet
        {5, 100, Qt::LeftButton, 90},       // half-way
        {0, 50, Qt::NoButton, 90},          // the mouse only passing over
        {0, 0, Qt::LeftButton, 90},         // the edges are outside the bar
        {0, 200, Qt::LeftButton, 90},
        {0, 150, Qt::LeftButton, 135},
    };
    // Time played accumulates across rows, and only the first two add any. A press that does not
    // seek leaves the position the previous row reached, within 0.2 s.
    for (const Case &c : cases) {
        factory.advance(c.playedBefore);
        press(bar, c.x, c.buttons);
        EXPECT_NEAR(engine().pos, c.expected, 0.2) << c.x;
    }
    // The bar and label follow the last seek: 135 seconds reads 02:15.
    EXPECT_EQ(bar->value(), 135);
    EXPECT_EQ(area->elapsedLabel()->text(), QStringLiteral("02:15"));
}

TEST_F(PlayerAreaTest, VolumeSliderAndMute)
{
    QSlider *slider = window->toolBar()->volumeSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isEnabled());
    // The slider's range ends at 0 at the top.
    EXPECT_EQ(slider->minimum(), PlayerController::volumeSliderMin);
    EXPECT_EQ(slider->maximum(), 0);
    // Chosen before anything plays, the volume is the one the file starts with.
    slider->setValue(-2000);
    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    // The value chosen while nothing played is applied when the engine starts.
    EXPECT_EQ(engine().volume(), -2000);
    slider->setValue(-1500);
    EXPECT_EQ(engine().volume(), -1500);

    QAction *mute = window->toolBar()->button(QStringLiteral("VolOff"));
    ASSERT_NE(mute, nullptr);
    // Mute sends -10000 to the engine and checks the button. The second press restores the
    // slider's -1500 and the tool tip.
    princip->runToolKey(QStringLiteral("VolOff"));
    EXPECT_EQ(engine().volume(), -10000);
    EXPECT_TRUE(mute->isChecked());
    EXPECT_EQ(princip->toolTip(QStringLiteral("VolOff")), QStringLiteral("Rétablir volume"));
    princip->runToolKey(QStringLiteral("VolOff"));
    EXPECT_EQ(engine().volume(), -1500);
    EXPECT_FALSE(mute->isChecked());
    EXPECT_EQ(princip->toolTip(QStringLiteral("VolOff")), QStringLiteral("Silence"));

    // A customised tool bar builds a new slider: it is wired again and shows the volume.
    princip->setToolBarKeys({QStringLiteral("Play"), QStringLiteral("VolNorm"), QStringLiteral("VolOff")});
    QSlider *again = window->toolBar()->volumeSlider();
    ASSERT_NE(again, nullptr);
    // The rebuilt slider starts at the current volume, not its default.
    EXPECT_EQ(again->value(), -1500);
    again->setValue(-500);
    EXPECT_EQ(engine().volume(), -500);
}

TEST_F(PlayerAreaTest, VideoGoesFullScreenAndBack)
{
    // The window is shown so the video host can become visible and has a native window.
    window->show();
    select(clip);
    princip->runToolKey(QStringLiteral("Play"));
    ASSERT_TRUE(area->controller().MonPlayer().isVideo());
    // Lets the host's show take effect before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(area->videoHost()->isVisible());
    // The engine draws into the host's native window.
    EXPECT_EQ(engine().owner, area->videoHost()->winId());
    EXPECT_TRUE(princip->evaluate(u"MNAffichageVideoPleinEcran").enabled);

    ASSERT_TRUE(area->setVideoFullScreen(true));
    EXPECT_TRUE(area->videoFullScreen());
    // Full screen moves the host into another top-level window. Coming back returns it to the main
    // window and points the engine at the host's window again.
    EXPECT_NE(area->videoHost()->window(), window.get());
    ASSERT_TRUE(area->setVideoFullScreen(false));
    QCoreApplication::processEvents();
    EXPECT_FALSE(area->videoFullScreen());
    EXPECT_EQ(area->videoHost()->window(), window.get());
    EXPECT_TRUE(area->videoHost()->isVisible());
    EXPECT_EQ(engine().owner, area->videoHost()->winId());

    princip->runToolKey(QStringLiteral("Stop"));
    // Stop hides the host.
    EXPECT_FALSE(area->videoHost()->isVisible());
}

TEST_F(PlayerAreaTest, StopAndTheEndLeaveFullScreenAltEnterTogglesIt)
{
    // The engine asks the window for full screen, as the real one does.
    factory.fullScreenHandler = [this](bool on) { return area->setVideoFullScreen(on); };
    window->show();
    select(clip);
    princip->runToolKey(QStringLiteral("Play"));
    QCoreApplication::processEvents();

    // "Alt + Entrée" in the main window, as the menu shows it.
    QShortcut *altEnter = nullptr;
    // The shortcut is found by its key sequence; the last match found wins.
    for (QShortcut *s : window->findChildren<QShortcut *>())
        if (s->key() == QKeySequence(Qt::ALT | Qt::Key_Return))
            altEnter = s;
    ASSERT_NE(altEnter, nullptr);
    // A window context makes it work anywhere in the main window.
    EXPECT_EQ(altEnter->context(), Qt::WindowShortcut);
    // Emitting activated stands for the key press, and each emission toggles full screen.
    Q_EMIT altEnter->activated();
    EXPECT_TRUE(area->videoFullScreen());
    Q_EMIT altEnter->activated();
    EXPECT_FALSE(area->videoFullScreen());

    Q_EMIT altEnter->activated();
    ASSERT_TRUE(area->videoFullScreen());
    princip->runToolKey(QStringLiteral("Stop"));
    EXPECT_FALSE(area->videoFullScreen()) << "Stop leaves full screen";
    EXPECT_EQ(area->videoHost()->window(), window.get());

    princip->runToolKey(QStringLiteral("Play"));
    Q_EMIT altEnter->activated();
    ASSERT_TRUE(area->videoFullScreen());
    // 100 seconds passes the clip's 60, so this tick ends the play.
    factory.advance(100);
    area->controller().tick();
    EXPECT_FALSE(area->videoFullScreen()) << "the end leaves full screen";

    // Without the engine (a released player) the window still comes back.
    princip->runToolKey(QStringLiteral("Play"));
    Q_EMIT altEnter->activated();
    ASSERT_TRUE(area->videoFullScreen());
    // The handler is cleared before the release, so leaving full screen there cannot rely on the
    // engine asking for it.
    factory.fullScreenHandler = {};
    EXPECT_TRUE(princip->run(u"MNFichierLibererControle"));
    EXPECT_FALSE(area->videoFullScreen());
}

TEST_F(PlayerAreaTest, DoubleClickOnTheInformationLineShowsTheStateReport)
{
    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    // Each row gives the button, the modifiers, and whether the report box is expected.
    struct Row { Qt::MouseButton button; Qt::KeyboardModifiers modifiers; bool report; };
    // The report shows for Shift with the left button, Control with the right and Alt with the
    // middle, but not for the left button alone or with Control.
    const Row rows[] = {{Qt::LeftButton, Qt::ShiftModifier, true},  {Qt::RightButton, Qt::ControlModifier, true},
                        {Qt::MiddleButton, Qt::AltModifier, true},  {Qt::LeftButton, Qt::NoModifier, false},
                        {Qt::LeftButton, Qt::ControlModifier, false}};
    for (const Row &r : rows) {
        // The fake prompter's boxes are cleared so each row counts only its own.
        fakes.prompter.boxes.clear();
        QWidget *line = area->infoLine();
        // A press comes before the double click, as in a real one.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), line->mapToGlobal(QPointF(3, 3)), r.button, r.button,
                          r.modifiers);
        QCoreApplication::sendEvent(line, &press);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), line->mapToGlobal(QPointF(3, 3)), r.button, r.button,
                          r.modifiers);
        QCoreApplication::sendEvent(line, &twice);
        EXPECT_EQ(fakes.prompter.boxes.size(), r.report ? 1u : 0u) << int(r.button) << " " << int(r.modifiers);
        if (r.report) {
            EXPECT_EQ(fakes.prompter.last().title, "Auralith 2012 : Etat du player");
        }
    }
}

TEST_F(PlayerAreaTest, ReducedWindowButtonsMenuAndDirectoryBox)
{
    auto *reduced = new ReducedMode(window.get(), area);
    const QString music = QFileInfo(song).absolutePath() + u'/';
    // With SafeConfig on, the song's directory is added and made current, so it becomes the
    // directory box's first entry.
    config().set(u"SafeConfig", true);
    ASSERT_EQ(addMediaDirectory(music, -1, true), DirAdded);
    setCurrentMediaDirectory(music);
    select(song);
    window->show();
    // Entering reduced mode with the song selected: the mini player offers Play, and Pause only
    // once Play is clicked.
    reduced->enter();
    MiniPlayer *mini = reduced->miniPlayer();
    EXPECT_TRUE(mini->button(QStringLiteral("Play"))->isEnabled());
    EXPECT_FALSE(mini->button(QStringLiteral("Pause"))->isEnabled());
    mini->button(QStringLiteral("Play"))->click();
    EXPECT_FALSE(mini->button(QStringLiteral("Play"))->isEnabled());
    EXPECT_TRUE(mini->button(QStringLiteral("Pause"))->isEnabled());

    std::unique_ptr<QMenu> menu(reduced->buildMenu(nullptr));
    QStringList titles;
    for (QAction *a : menu->actions())
        titles << a->text();
    // The reduced window's menu has four entries, with playback last.
    EXPECT_EQ(titles, QStringList({"Affic&hage", "Fi&chier", "&?", "Play&back"}));
    QMenu *playback = menu->actions().last()->menu();
    ASSERT_NE(playback, nullptr);
    // The third playback entry is Pause.
    QAction *pause = playback->actions().at(2);
    EXPECT_EQ(pause->text(), "P&ause");
    pause->trigger();
    QCoreApplication::processEvents(); // the entry runs once the menu is done
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StatePaused);

    // A double click on the mini player shows the directory box in its place.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), mini->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mini, &twice);
    QComboBox *box = reduced->directoryBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(mini->isVisible());
    // The box has one entry per media directory, then the entry for all of them, which ends in a
    // non-breaking space.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), music);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Tous\u00A0"));
    EXPECT_EQ(box->currentIndex(), 0);
    // Choosing an entry hides the box and puts the mini player back.
    Q_EMIT box->activated(0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(mini->isVisible());
    reduced->leave();
    // Media directories are kept outside the fixture, so they are cleared for later tests.
    clearMediaDirectories();
}

TEST_F(PlayerAreaTest, RateWindowSetsTheSpeedAndTheScreenSaver)
{
    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    // The controls command is enabled only while a file is loaded, so the song plays first.
    ASSERT_TRUE(princip->run(u"MNLectureControles"));
    ControlesPlayer *rate = area->rateWindow();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->windowTitle(), QStringLiteral("Contrôles du lecteur"));
    // The 1.5x button sets the engine's rate and writes it in the field.
    rate->rateButton(QStringLiteral("1.5x"))->click();
    EXPECT_EQ(engine().rate(), 1.5);
    EXPECT_EQ(rate->rateField()->text(), QStringLiteral("1.5"));

    // The fake desktop reports no delay, so the label names none.
    EXPECT_EQ(rate->screenSaverBox()->text(), "Active la mise en veille de l'écran") << "the desktop tells no delay";
    fakes.shell.inhibited = true; // start-up switched it off
    rate->refresh();
    // refresh reads the inhibition: inhibited shows as an unchecked box.
    EXPECT_FALSE(rate->screenSaverBox()->isChecked());
    // The box allows the screen saver. Checking it lifts the inhibition and unchecking it puts it
    // back.
    rate->screenSaverBox()->setChecked(true);
    EXPECT_FALSE(fakes.shell.inhibited);
    rate->screenSaverBox()->setChecked(false);
    EXPECT_TRUE(fakes.shell.inhibited);
}

TEST_F(PlayerAreaTest, RateWindowShowsTheDesktopsScreenSaverDelay)
{
    // With the desktop's delay at 600, the label gives it in seconds.
    fakes.shell.saverDelay = 600;
    select(song);
    princip->runToolKey(QStringLiteral("Play"));
    ASSERT_TRUE(princip->run(u"MNLectureControles"));
    EXPECT_EQ(area->rateWindow()->screenSaverBox()->text(), "Active la mise en veille de l'écran (Délai=600 secondes)");
}

TEST_F(PlayerAreaTest, ReducedModeInAndOutKeepsBothGeometries)
{
    auto *reduced = new ReducedMode(window.get(), area);
    window->show();
    // A known normal geometry is kept to compare after leaving. Width1 is read to show the reduced
    // size never touches it.
    window->setGeometry(40, 40, 800, 600);
    QCoreApplication::processEvents();
    const QRect normal = window->geometry();
    const qint64 width1 = config().number(u"Width1");

    EXPECT_FALSE(princip->evaluate(u"MNAffichageTailleReduite").visible) << "hidden until the console shows it";
    // The entry works only once the reduced size is made visible.
    princip->setReducedSizeVisible(true);
    ASSERT_TRUE(princip->run(u"MNAffichageTailleReduite"));
    ASSERT_TRUE(reduced->active());
    EXPECT_TRUE(princip->state().reduced);
    EXPECT_TRUE(config().flag(u"Reduit_Actif"));
    // Reduced mode hides the menu bar, tool bar and player area, and shows the mini player.
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->toolBar()->isVisible());
    EXPECT_FALSE(window->playerArea()->isVisible());
    EXPECT_TRUE(reduced->miniPlayer()->isVisible());

    // The user sizes the reduced window and sets the volume there.
    window->setGeometry(60, 70, 420, 260);
    QCoreApplication::processEvents();
    reduced->miniPlayer()->volumeSlider()->setValue(-1000);
    EXPECT_EQ(config().number(u"Width1"), width1) << "the reduced size is not the normal one";

    reduced->miniPlayer()->button(QStringLiteral("Normal"))->click();
    EXPECT_FALSE(reduced->active());
    EXPECT_FALSE(princip->state().reduced);
    EXPECT_FALSE(config().flag(u"Reduit_Actif"));
    // The reduced size is stored at 15 times its pixels: 420 × 15 = 6300 and 260 × 15 = 3900.
    EXPECT_EQ(config().number(u"Reduit_Width"), 420 * 15);
    EXPECT_EQ(config().number(u"Reduit_Height"), 260 * 15);
    // Leaving puts the normal geometry back unchanged.
    EXPECT_EQ(window->geometry(), normal);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->toolBar()->isVisible());
    EXPECT_FALSE(reduced->miniPlayer()->isVisible());
    // The volume set in the mini player reaches both the tool bar slider and the controller's
    // panel.
    EXPECT_EQ(window->toolBar()->volumeSlider()->value(), -1000);
    EXPECT_EQ(area->controller().panel().volume, -1000);

    // Back in: the reduced window is where it was left; the shut-down leaves it the same way.
    reduced->enter();
    // Entering again restores the remembered reduced size.
    EXPECT_EQ(window->geometry().size(), QSize(420, 260));
    // leave, also used at shut-down, restores the normal geometry and keeps the stored reduced
    // size.
    reduced->leave();
    EXPECT_EQ(window->geometry(), normal);
    EXPECT_EQ(config().number(u"Reduit_Width"), 420 * 15);
}

TEST_F(PlayerAreaTest, ReducedTimerGoesOnOnlyAfterAFileEnded)
{
    auto *reduced = new ReducedMode(window.get(), area);
    // A second line, 120 seconds long, for the timer to go on with.
    const QString second = writeFile(dir + QStringLiteral("/second.mp3"), QByteArray(8192, '\0'));
    factory.media[QStringLiteral("second.mp3")] = {120, QSize()};
    MediaList *list = area->mediaList();
    list->clear();
    list->addLine(song);
    list->addLine(second);
    reduced->enter();
    EXPECT_EQ(list->selectedPaths(), QStringList{list->pathAt(0)}) << "the first line is selected on entering";
    reduced->miniPlayer()->button(QStringLiteral("Play"))->click();
    ASSERT_EQ(area->controller().MonPlayer().PlayState(), StatePlaying);
    const QString first = area->controller().MonPlayer().Filename();
    // Playing in reduced mode starts its 500 ms timer.
    EXPECT_TRUE(reduced->timer()->isActive());
    EXPECT_EQ(reduced->timer()->interval(), 500);

    // A file that played to its end: the half-second timer goes on with the next line.
    factory.advance(400);
    area->controller().tick();
    ASSERT_TRUE(area->controller().panel().ended);
    // The reduced player's tick sees the end, starts the next line and selects it.
    reduced->player().tick();
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StatePlaying);
    EXPECT_NE(area->controller().MonPlayer().Filename(), first);
    EXPECT_EQ(list->selectedPaths(), QStringList{area->controller().MonPlayer().Filename()});
    EXPECT_TRUE(reduced->timer()->isActive());

    // "Stop" keeps the player stopped.
    reduced->miniPlayer()->button(QStringLiteral("Stop"))->click();
    // After Stop the file did not end by itself, so the tick leaves the player stopped.
    reduced->player().tick();
    EXPECT_EQ(area->controller().MonPlayer().PlayState(), StateStopped) << "Stop stays stopped";
    reduced->leave();
    // Leaving reduced mode stops its timer.
    EXPECT_FALSE(reduced->timer()->isActive());
}
