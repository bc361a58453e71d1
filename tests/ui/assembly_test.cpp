// The program as it starts for real: the start-up sequence with the desktop windows over one session.
// Every hook that the lower folders offer is filled, and the commands built on them reach their work.
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/program.h"
#include "app/selectorcommands.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/confighooks.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/medialistview.h"
#include "ui/princip.h"
#include "selector/selectormodel.h"
#include "ui/selectorview.h"
#include "ui/runningprogram.h"
#include "ui/startupui.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace au;

using AssemblyTest = test::RunningProgram;

TEST_F(AssemblyTest, EveryHookIsFilledAndTheWindowDrawsTheSessionsObjects)
{
    // An empty list means no hook offered by the lower folders was left without a function.
    EXPECT_EQ(MainSession::emptyHooks(), QStringList());
    ASSERT_NE(ui.mainWindow(), nullptr);
    // The window draws the session's own controller and media list, not copies of them.
    EXPECT_EQ(ui.mainWindow()->controller(), &session->princip());
    EXPECT_EQ(ui.mainWindow()->mediaList(), &session->mediaList());
    EXPECT_EQ(session->window(), static_cast<SessionWindow *>(ui.mainWindow()));
    // Each of these commands depends on a hook, so being available shows that the hook was filled.
    for (const char16_t *name : {u"MNConfig_SaveNow", u"MNExportCfg", u"MNImportCfg", u"MNFichierOuvrir"})
        EXPECT_TRUE(session->princip().isAvailable(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();

    // The live state of the window reaches the saves through the hooks.
    const ConfigHooks &h = configHooks();
    // The hooks report the window's live state; it is 0 before any change.
    EXPECT_EQ(h.liveWindowState(), std::optional<int>(0));
    ASSERT_TRUE(h.windowListColours().has_value());
    // The first colour read from the window equals the configured LV_ColorB value.
    EXPECT_EQ((*h.windowListColours())[0], qint32(config().number(u"LV_ColorB")));

    // An import applies the window's size and state at once (twips: 15 to a pixel).
    PrincipWindow *w = ui.mainWindow();
    // 12000 twips divided by 15 gives 800 pixels of width; 7500 divided by 15 gives 500 pixels of
    // height.
    config().set(u"Width1", 12000);
    config().set(u"Height1", 7500);
    h.afterImport();
    EXPECT_EQ(w->width(), 800);
    EXPECT_EQ(w->height(), 500);
    // State 2 maximises the window and state 0 restores it, and liveWindowState reads the state
    // back from the window.
    h.applyWindowState(2);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(h.liveWindowState(), std::optional<int>(2));
    h.applyWindowState(0);
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);

    // After the session is gone, nothing points at it any more.
    program->quit(true);
    // The program is destroyed after quitting, so the hooks and the session instance are checked
    // with nothing left alive.
    program.reset();
    EXPECT_FALSE(configHooks().saveNowPlaying);
    EXPECT_EQ(MainSession::instance(), nullptr);
}

TEST_F(AssemblyTest, OpeningAMediaFileMakesItTheOnlyLine)
{
    // Three empty files are enough, because only the names and extensions are used.
    const QString dir = test::freshDir(QStringLiteral("music"));
    for (const char *name : {"/a.mp3", "/b.mp3", "/c.mp3"})
        test::writeFile(dir + QString::fromLatin1(name), {});
    MediaList &list = session->mediaList();
    session->lists().showMediaDirectory(dir);
    ASSERT_EQ(list.count(), 3);

    // The queued path is the answer to the file dialog that MNFichierOuvrir opens.
    fakes.prompter.files = {dir + QStringLiteral("/b.mp3")};
    ASSERT_TRUE(session->princip().run(u"MNFichierOuvrir"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.pathAt(0), dir + QStringLiteral("/b.mp3"));
    EXPECT_EQ(list.selectedPaths(), QStringList{dir + QStringLiteral("/b.mp3")});
    // With one line shown, the panel reads " 1" and the list mode is "/1".
    EXPECT_EQ(list.panel(1), QStringLiteral(" 1"));
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("/1"));

    // Another kind of file leaves the list as it was.
    test::writeFile(dir + QStringLiteral("/notes.txt"), "x");
    fakes.prompter.files = {dir + QStringLiteral("/notes.txt")};
    session->princip().run(u"MNFichierOuvrir");
    EXPECT_EQ(list.count(), 1);
    // The exact message names the procedure and the refusal on two lines.
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Ouvrir un fichier\nExtension de fichier non reconnu."));

    // A type of the configuration opens too; the next dialog starts on the last file chosen.
    buildFileTypeLists({QStringLiteral("flac")}, {});
    // "flac" is added to the configured file types, which lets the file below be opened.
    test::writeFile(dir + QStringLiteral("/d.flac"), {});
    fakes.prompter.files = {dir + QStringLiteral("/d.flac")};
    // Each entry in openFileStarts is the path at which one open dialog started; clearing it
    // leaves only the starts from here on.
    fakes.prompter.openFileStarts.clear();
    ASSERT_TRUE(session->princip().run(u"MNFichierOuvrir"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.pathAt(0), dir + QStringLiteral("/d.flac"));
    // The last choice is stored as a directory with a trailing slash plus a file name.
    EXPECT_EQ(config().text(u"DlgBox_OpenFile_Path"), dir + u'/');
    EXPECT_EQ(config().text(u"DlgBox_OpenFile_FileName"), QStringLiteral("d.flac"));
    // An empty answer cancels the dialog. The dialog still opened, starting on d.flac, while the
    // run before started on notes.txt.
    fakes.prompter.files = {QString()};
    session->princip().run(u"MNFichierOuvrir");
    EXPECT_EQ(fakes.prompter.openFileStarts, (QStringList{dir + QStringLiteral("/notes.txt"), dir + QStringLiteral("/d.flac")}));
    // The file type lists are emptied again, so flac does not stay known to later tests.
    buildFileTypeLists(QStringList{}, QStringList{});
}

TEST_F(AssemblyTest, SavingTheNowPlayingListWritesItsFileAndTheNextStartReadsIt)
{
    const QString dir = test::freshDir(QStringLiteral("music"));
    for (const char *name : {"/a.mp3", "/b.mp3"})
        test::writeFile(dir + QString::fromLatin1(name), QByteArray(16 * 1024, 'x'));
    // Each file gets 16 KiB of content. The second argument sets the current entry.
    session->nowPlaying().setEntries({dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/b.mp3")}, 2);
    // Only the now-playing list is saved; the view is left out.
    SaveNowChoice choice;
    choice.playing = true;
    choice.view = false;
    ASSERT_TRUE(saveConfigurationNow(choice));
    const QString enc = appDirs().userCfgDir + QStringLiteral("Auralith.enc");
    const QByteArray a = (dir + QStringLiteral("/a.mp3")).toUtf8();
    const QByteArray b = (dir + QStringLiteral("/b.mp3")).toUtf8();
    // The whole file is compared byte for byte: a header line, the quoted paths, a dashed
    // separator and the trailing fields, all with CRLF line ends.
    EXPECT_EQ(test::readFile(enc), "2,2\r\n\"" + a + "\"\r\n\"" + b + "\"\r\n\"-------\"\r\n0\r\n\"\"\r\n\"\",\"\"\r\n");

    // The next start finds the list, with the current entry's file waiting in the player.
    program->quit(true);
    // The old program is destroyed, and a new one starts over the same window object and
    // application directory. The media engines are set before start(), which loads the list into
    // the player.
    program.reset();
    program = std::make_unique<Program>(ui, QStringList{}, appDir);
    program->setMediaEngines(&engines);
    ASSERT_TRUE(program->start());
    session = program->session();
    EXPECT_EQ(session->nowPlaying().count(), 2);
    EXPECT_EQ(session->nowPlaying().current(), 2);
    EXPECT_EQ(session->princip().state().nowPlayingCount, 2);
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/b.mp3"));
    EXPECT_EQ(session->player().MonPlayer().PlayState(), StateWaiting);

    // Leaving writes the list, its last view and the previous file as ".enc.bak"; the release of the
    // player on the way out has brought the list back to its first entry.
    const QByteArray before = test::readFile(enc);
    // The file as the first start left it; it must reappear unchanged as the .bak file.
    session->nowPlaying().setEntries({dir + QStringLiteral("/b.mp3")}, 1);
    program->quit(false);
    // Only the start of the file is checked: one entry, then the separator.
    EXPECT_TRUE(test::readFile(enc).startsWith("1,1\r\n\"" + b + "\"\r\n\"-------\"\r\n"));
    EXPECT_EQ(test::readFile(enc + QStringLiteral(".bak")), before);
}

TEST_F(AssemblyTest, ADoubleClickOnALinePlaysItQuicklyAndTheListGoesOnAfterIt)
{
    const QString dir = test::freshDir(QStringLiteral("music"));
    for (const char *name : {"/a.mp3", "/b.mp3", "/c.mp3"})
        test::writeFile(dir + QString::fromLatin1(name), QByteArray(16 * 1024, 'x'));
    NowPlaying &np = session->nowPlaying();
    np.setEntries({dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/c.mp3")}, 0);
    // After this call the player holds the current entry, a.mp3. That state is what the
    // double-click below must replace.
    np.EnrJoueGlobList_FichierTmp(false);
    ASSERT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/a.mp3"));

    MediaList &list = session->mediaList();
    session->lists().showMediaDirectory(dir);
    ASSERT_EQ(list.count(), 3);
    const QModelIndex b = list.index(1, 0);
    // Row b becomes the only selected row and the current one, as it would before a real
    // double-click.
    list.selection()->setCurrentIndex(b, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The signal is emitted by hand, as the details view emits it on a double-click.
    Q_EMIT ui.mainWindow()->mediaListView()->details()->doubleClicked(b);
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/b.mp3"));
    EXPECT_TRUE(session->player().panel().infoLine.startsWith(QStringLiteral("...1-1")));
    EXPECT_EQ(np.current(), 1);

    // Its end hands back to the list, at the entry after the current one.
    engines.advance(200);
    // The fake engines run on by 200, and the tick lets the player see that b has ended and load
    // the next entry.
    session->player().tick();
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/c.mp3"));
    EXPECT_EQ(np.current(), 2);
}

TEST_F(AssemblyTest, TheNowPlayingCommandsReachTheListAndTheWindowRunsTheJukeBoxTimer)
{
    const QString dir = test::freshDir(QStringLiteral("music"));
    for (const char *name : {"/a.mp3", "/b.mp3"})
        test::writeFile(dir + QString::fromLatin1(name), QByteArray(16 * 1024, 'x'));
    MediaList &list = session->mediaList();
    session->lists().showMediaDirectory(dir);
    ASSERT_EQ(list.count(), 2);
    // Both rows are selected in the model. Then the controller's own selection state is set to
    // match, for the commands that read it.
    for (int r = 0; r < 2; ++r)
        list.selection()->select(list.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    session->princip().setListSelection(2, 2, QString(), false);

    Princip &p = session->princip();
    ASSERT_TRUE(p.run(u"MNLectureJouerSelection"));
    EXPECT_EQ(session->nowPlaying().count(), 2);
    EXPECT_EQ(p.state().nowPlayingCount, 2);
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/a.mp3"));
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("Suivant")));
    // "Suivant" was enabled because a second entry exists; running it moves the player to b.mp3.
    ASSERT_TRUE(p.run(u"Suivant"));
    EXPECT_EQ(session->player().MonPlayer().Filename(), dir + QStringLiteral("/b.mp3"));

    // The window owns the jukebox timer and finds it by object name; starting and stopping the
    // jukebox switches that timer.
    auto *timer = ui.mainWindow()->findChild<QTimer *>(QStringLiteral("TimerJukeBox"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(p.run(u"MNOptionJukeBoxDemarrer"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(p.state().jukeBoxRunning);
    EXPECT_TRUE(p.state().jukeBoxFileExists);
    ASSERT_TRUE(p.run(u"MNOptionJukeBoxStopper"));
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(p.state().jukeBoxRunning);

    // The sleep timer: its entry is checked while it runs, "Désactivé" otherwise.
    EXPECT_TRUE(p.evaluate(u"MNOptionSommeilDesactive").checked);
    // The prompter answers "30". A QTimer interval is in milliseconds, so 30 becomes the 30000
    // checked below.
    fakes.prompter.inputs = {QStringLiteral("30")};
    ASSERT_TRUE(p.run(u"MNOptionSommeilProgrammer"));
    EXPECT_TRUE(p.state().sleepTimerOn);
    EXPECT_TRUE(session->nowPlaying().sleepTimerOn());
    EXPECT_TRUE(p.evaluate(u"MNOptionSommeilProgrammer").checked);
    EXPECT_FALSE(p.evaluate(u"MNOptionSommeilDesactive").checked);
    auto *sleep = ui.mainWindow()->findChild<QTimer *>(QStringLiteral("TimerSommeil"));
    ASSERT_NE(sleep, nullptr);
    EXPECT_TRUE(sleep->isActive());
    EXPECT_EQ(sleep->interval(), 30000);
    // Turning the timer off asks for confirmation, and the fake answers it.
    ASSERT_TRUE(p.run(u"MNOptionSommeilDesactive")); // the fake answers OK
    EXPECT_FALSE(sleep->isActive());
    EXPECT_TRUE(p.evaluate(u"MNOptionSommeilDesactive").checked);
}

TEST_F(AssemblyTest, TheSelectorIsInTheWindowAndItsNodesOpenAndCloseAll)
{
    // The selector view lives inside the window's selector area, and its model is the session's
    // selector.
    auto *view = ui.mainWindow()->selectorArea()->findChild<SelectorView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model(), static_cast<QAbstractItemModel *>(&session->selector()));
    const QModelIndex root = view->model()->index(0, 0);
    ASSERT_TRUE(root.isValid());
    ASSERT_GT(view->model()->rowCount(root), 1);
    // The part nodes under the root: the directories part has at least the "Tous" node below it. The
    // start selects the node of the directory it lists, whose part opens to show it; the others start closed.
    const QModelIndex selected = session->selectorCommands().selectedNode();
    // The first part node under the root that has children. At least one such node exists, the
    // directories part.
    QModelIndex withChildren;
    for (int i = 0; i < view->model()->rowCount(root) && !withChildren.isValid(); ++i)
        if (view->model()->rowCount(view->model()->index(i, 0, root)) > 0)
            withChildren = view->model()->index(i, 0, root);
    ASSERT_TRUE(withChildren.isValid());
    EXPECT_TRUE(view->isExpanded(root));
    // That part starts open only when the selected node sits directly under it.
    EXPECT_EQ(view->isExpanded(withChildren), selected.isValid() && selected.parent() == withChildren);

    // Expanding opens every node and collapsing closes every node, except the root, which stays
    // open.
    ASSERT_TRUE(session->princip().run(u"MNAffichageDevelopperArbo"));
    EXPECT_TRUE(view->isExpanded(withChildren));
    ASSERT_TRUE(session->princip().run(u"MNAffichageReduireArbo"));
    EXPECT_FALSE(view->isExpanded(withChildren));
    EXPECT_TRUE(view->isExpanded(root)); // the root stays open
}

TEST(AssemblyCd, AnOpticalDriveShowsTheCdMenuAndTheSelectorsCdPartFromTheStart)
{
    // A plain test without the fixture: the optical drive must be in the fakes before the program
    // starts, because the start reads the drives.
    test::FakeServices fakes;
    fakes.volumes.opticalDrives = {QStringLiteral("/dev/sr0")};
    test::FakeEngineFactory engines;
    DesktopStartupUi ui;
    test::writeConfiguredProfile();
    Program program(ui, QStringList{}, test::freshDir(QStringLiteral("app")));
    program.setMediaEngines(&engines);
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(program.session()->princip().state().cdAudioVisible);
    // The part is looked up by its label, including the trailing space.
    const QStandardItem *cd = program.session()->selector().part(QStringLiteral("CD Rom "));
    ASSERT_NE(cd, nullptr);
    ASSERT_EQ(cd->rowCount(), 1);
    EXPECT_EQ(cd->child(0)->text(), QStringLiteral("/dev/sr0"));
    program.quit(true);
    // The configuration is shared by all tests, so its defaults are restored before the next test.
    config().resetDefaults();
}
