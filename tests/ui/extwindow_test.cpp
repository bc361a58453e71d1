// External windows in the running program on the fake engine: the menu entries open drawn windows with
// their keys, view or picture and timer; a quick-played video goes to a window; closing one lets its
// engine go and frees its slot.
#include "app/mainsession.h"
#include "app/princip.h"
#include "library/medialist.h"
#include "playback/extwindows.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/resume.h"
#include "support/mediafixtures.h"
#include "support/qtprint.h"
#include "ui/extwindow.h"
#include "ui/medialistview.h"
#include "ui/playerarea.h"
#include "ui/reducedmode.h"
#include "ui/runningprogram.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

using namespace au;
using au::test::aviHeader;

namespace {

// The fixture writes two 4096-byte mp3 files that the fake engines know as 10 seconds long, and an
// AVI header that they know as 30 seconds at 640x360.
class ExtWindowTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        for (const char *name : {"a.mp3", "b.mp3"}) {
            files << test::writeFile(music + QString::fromLatin1(name), QByteArray(4096, 'x'));
            // Entries in engines.media are keyed by the bare file name, not the full path.
            engines.media[QString::fromLatin1(name)].duration = 10;
        }
        video = test::writeFile(music + QStringLiteral("film.avi"), aviHeader(640, 360));
        engines.media[QStringLiteral("film.avi")] = {30, QSize(640, 360)};
    }
    // The list is cleared, refilled with paths, every row from 0 to count-1 is selected, and then
    // the list is clicked.
    void showAndSelect(const QStringList &paths)
    {
        MediaList &list = session->mediaList();
        list.clear();
        for (const QString &p : paths)
            list.addLine(p);
        list.selection()->select(QItemSelection(list.index(0, 0), list.index(list.count() - 1, 0)),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list.click();
    }
    // drawn finds the top-level ExtWindowView named "ViewVid" followed by the slot number, or
    // returns nullptr if there is none.
    static ExtWindowView *drawn(int slot)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<ExtWindowView *>(w); v && v->objectName() == QStringLiteral("ViewVid%1").arg(slot))
                return v;
        return nullptr;
    }

    QString music;
    QStringList files;
    QString video;
};

} // namespace

TEST_F(ExtWindowTest, TheSelectionPlaysInADrawnWindowThatClosesAndLetsItsEngineGo)
{
    showAndSelect(files);
    // The count of live engines is taken first, because the window adds exactly one engine of its
    // own.
    const size_t enginesBefore = engines.live().size();
    ASSERT_TRUE(session->princip().run(u"MNLectureJouerExterne"));
    ExternalWindows &slots = session->extWindows();
    ASSERT_TRUE(slots.busy(1));
    QPointer<ExtWindowView> view = drawn(1);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Auralith - Player 1: a.mp3"));
    EXPECT_FALSE(view->showsPicture()) << "a sound file shows the view";
    EXPECT_EQ(view->listView()->model()->paths(), files);
    EXPECT_TRUE(view->timer()->isActive());
    EXPECT_EQ(view->timer()->interval(), 1000);
    // Each key's expected enabled state while the first sound file plays in slot 1.
    struct Key { const char *name; bool enabled; };
    for (const Key &k : {Key{"Play", false}, Key{"Pause", true}, Key{"Stop", true}, Key{"Suivant", true},
                         Key{"Precedent", true}, Key{"Vid_Taille_Ori", false}})
        EXPECT_EQ(view->key(QString::fromLatin1(k.name))->isEnabled(), k.enabled) << k.name;
    EXPECT_EQ(view->key(QStringLiteral("Vid_Taille_16_9"))->toolTip(), QStringLiteral("Taille 16:9"));
    // The main player holds no file, so playback runs only in the window's player.
    EXPECT_EQ(session->player().MonPlayer().Filename(), QString()) << "the main player is not used";

    // The keys drive the window's own player; its timer goes on at the end of a file.
    view->key(QStringLiteral("Pause"))->trigger();
    EXPECT_EQ(slots.window(1)->player().MonPlayer().PlayState(), StatePaused);
    EXPECT_TRUE(view->key(QStringLiteral("Play"))->isEnabled());
    view->key(QStringLiteral("Play"))->trigger();
    // Advancing the fake engines 11 seconds passes a.mp3's 10-second end, and the tick moves on to
    // b.mp3, as the title shows.
    engines.advance(11);
    slots.window(1)->tick();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Auralith - Player 1: b.mp3"));

    EXPECT_EQ(engines.live().size(), enginesBefore + 1);
    view->close();
    EXPECT_FALSE(slots.busy(1));
    EXPECT_EQ(slots.openCount(), 0);
    EXPECT_EQ(engines.live().size(), enginesBefore);
    // close only schedules deletion; flushing DeferredDelete destroys the view, and the QPointer
    // turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view) << "the drawn window is gone";
}

TEST_F(ExtWindowTest, AQuickPlayedVideoGoesToAWindowFittedToIt)
{
    showAndSelect({video});
    ASSERT_TRUE(session->princip().run(u"MNLectureJouerRapide"));
    ExtWindowView *view = drawn(1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsPicture());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Auralith - Player 1: film.avi"));
    // The video host is at least as large as the 640x360 picture.
    EXPECT_GE(view->videoHost()->height(), 360);
    EXPECT_GE(view->videoHost()->width(), 640);
    EXPECT_EQ(session->player().MonPlayer().Filename(), QString());

    // Without external windows the video plays in the main window.
    view->close();
    // With FrmMedia_Enabled off, quick play loads the video into the main player and opens no
    // window.
    config().set(u"FrmMedia_Enabled", false);
    ASSERT_TRUE(session->princip().run(u"MNLectureJouerRapide"));
    EXPECT_EQ(session->player().MonPlayer().Filename(), video);
    EXPECT_EQ(session->extWindows().openCount(), 0);
}

TEST_F(ExtWindowTest, TheListShownAsAPlaylistOpensWithItsName)
{
    showAndSelect(files);
    // The list mode names the playlist and the selector node is Playlist, so the window shows the
    // list under that name, and the title prefixes each file with "soir/".
    session->princip().setListMode(QStringLiteral("soir.m3u"));
    session->princip().setSelectorNode(SelectorNode::Playlist, false, true);
    ASSERT_TRUE(session->princip().run(u"MNListeAfficherExterne"));
    ExternalWindow *w = session->extWindows().window(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->playlistShown().endsWith(QStringLiteral("/soir.m3u")));
    EXPECT_EQ(w->listMode(), QStringLiteral("soir.m3u"));
    EXPECT_EQ(drawn(1)->windowTitle(), QStringLiteral("Auralith - Player 1: soir/a.mp3"));
}

TEST_F(ExtWindowTest, TheResumeDialogPlaysInAWindowFromTheStoredPosition)
{
    config().set(u"Play_RSM_SaveFilePosition", true);
    // The record quotes the video's path; the assertions below read 12 as its stored position and
    // 30 as its length.
    test::writeFile(resumeFilePath(), ("\"" + video + "\",16384,12,30\r\n").toUtf8());
    // The asker plays the only entry, which the command opens in an external window.
    setResumeDialogAsker([](ResumeDialogModel &m) {
        ASSERT_EQ(m.items().size(), 1u);
        m.play(m.items().front().record.path);
    });
    // The resume file is read into the session before the command runs.
    session->syncResumeFile();
    ASSERT_TRUE(session->princip().run(u"MNFichierRepriseLecture"));
    setResumeDialogAsker({});
    ExternalWindow *w = session->extWindows().window(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->player().MonPlayer().Filename(), video);
    EXPECT_EQ(w->player().MonPlayer().PlayState(), StatePlaying);
    EXPECT_DOUBLE_EQ(w->player().MonPlayer().CurrentPosition(), 12);
    EXPECT_EQ(session->player().MonPlayer().Filename(), QString()) << "the main player goes on with its own file";
    // Escape takes the window out of full screen.
    ExtWindowView *view = drawn(1);
    ASSERT_NE(view, nullptr);
    view->setWindowState(view->windowState() | Qt::WindowFullScreen);
    VideoHost *host = view->findChild<VideoHost *>();
    ASSERT_NE(host, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent to the video host inside the view, not to the view itself.
    QApplication::sendEvent(host, &escape);
    EXPECT_FALSE(view->windowState() & Qt::WindowFullScreen);
}

TEST_F(ExtWindowTest, SavingTheResumePositionSaysSoInTheStatusBar)
{
    config().set(u"Play_RSM_SaveFilePosition", true);
    NowPlaying &np = session->nowPlaying();
    np.setEntries({video}, 0);
    // As the assertion below shows, this call loads the video into the main player.
    np.EnrJoueGlobList_FichierTmp(false);
    ASSERT_EQ(session->player().MonPlayer().Filename(), video);
    // A position of 15 seconds shows as "00:15" in panel 4 and is written as ",15,30" next to the
    // 30-second length.
    session->player().MonPlayer().setCurrentPosition(15);
    ASSERT_TRUE(session->princip().run(u"MNLectureEnrReprise"));
    EXPECT_EQ(session->mediaList().panel(4), QStringLiteral("Reprise lecture enregistrée : film.avi à 00:15"));
    EXPECT_TRUE(test::readFile(resumeFilePath()).contains(",15,30")) << test::readFile(resumeFilePath()).toStdString();
}
