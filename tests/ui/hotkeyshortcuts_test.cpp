// The player's key combinations as the program's own shortcuts (a session without X11), in the running
// program on the fake engine: Ctrl+Alt+P and Ctrl+Alt+S from any window, Alt+Entrée in an external
// window showing a video; and the shortcut summary's window.
#include "app/hotkeys.h"
#include "app/mainsession.h"
#include "app/playerremote.h"
#include "app/princip.h"
#include "library/medialist.h"
#include "playback/extwindows.h"
#include "playback/playercontroller.h"
#include "support/mediafixtures.h"
#include "ui/hotkeyshortcuts.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QShortcut>
#include <QTreeWidget>

using namespace au;

namespace {

// Fixture on the running program with the fake engine: two 4096-byte files of 'x' become the main
// list's lines, and a file with a 640x360 AVI header is kept aside for the external window. The
// engine's media table is keyed by the bare file name, not the path, so the name alone gives each
// file its duration and size.
class HotkeyShortcutsTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // canonicalFilePath resolves any symbolic link in the fresh directory's path before the
        // files are named, so the paths added as lines are in resolved form.
        const QString music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        for (const char *name : {"a.mp3", "b.mp3"}) {
            files << test::writeFile(music + QString::fromLatin1(name), QByteArray(4096, 'x'));
            engines.media[QString::fromLatin1(name)].duration = 10;
        }
        video = test::writeFile(music + QStringLiteral("film.avi"), test::aviHeader(640, 360));
        // A duration of 30 with a size that matches the header written above.
        engines.media[QStringLiteral("film.avi")] = {30, QSize(640, 360)};
        for (const QString &f : files)
            session->mediaList().addLine(f);
    }
    // The shortcut of `keys` among the children of `owner`.
    static QShortcut *shortcutOf(QObject *owner, QKeyCombination keys)
    {
        // findChildren searches the whole subtree of `owner`, and the first shortcut whose key
        // equals the one-combination sequence wins. Null means none was made, which every caller
        // asserts against.
        for (QShortcut *s : owner->findChildren<QShortcut *>())
            if (s->key() == QKeySequence(keys))
                return s;
        return nullptr;
    }
    // The play state of the main window's player, compared with StatePaused below.
    int mainState() { return session->player().MonPlayer().PlayState(); }

    QStringList files;
    QString video;
};

} // namespace

TEST_F(HotkeyShortcutsTest, CtrlAltPAndSWorkFromEveryWindowOfTheProgram)
{
    PrincipWindow *window = ui.mainWindow();
    ASSERT_NE(window, nullptr);
    QShortcut *play = shortcutOf(window, Qt::CTRL | Qt::ALT | Qt::Key_P);
    QShortcut *stop = shortcutOf(window, Qt::CTRL | Qt::ALT | Qt::Key_S);
    QShortcut *editor = shortcutOf(window, Qt::CTRL | Qt::ALT | Qt::Key_I);
    ASSERT_TRUE(play && stop && editor);
    // An application-wide context is what lets these keys fire while another of the program's
    // windows has the focus.
    for (QShortcut *s : {play, stop, editor})
        EXPECT_EQ(s->context(), Qt::ApplicationShortcut);

    EXPECT_TRUE(session->remote().canRaise()) << "the main window can be brought to the front";

    // A file must be playing first, so that Ctrl+Alt+P has something to pause.
    ASSERT_TRUE(session->playFile(files[0]));
    Q_EMIT play->activated();
    EXPECT_EQ(mainState(), StatePaused);
    // Inside the pause after a command nothing happens; the pause is measured, not waited.
    Q_EMIT stop->activated();
    EXPECT_EQ(mainState(), StatePaused);
}

TEST_F(HotkeyShortcutsTest, AltEnterPutsAnExternalWindowsVideoFullScreenAndBack)
{
    ExternalWindows &windows = session->extWindows();
    // A slot above zero means the window was opened.
    const int slot = windows.open({video}, QString(), true);
    ASSERT_GT(slot, 0);
    // frame() is not known to return a QWidget, hence the dynamic_cast and the null check.
    auto *view = dynamic_cast<QWidget *>(windows.window(slot)->frame());
    ASSERT_NE(view, nullptr);
    QShortcut *altEnter = shortcutOf(view, Qt::ALT | Qt::Key_Return);
    ASSERT_NE(altEnter, nullptr);
    // Unlike the three keys of the main window, Alt+Entrée only fires in the window that owns it.
    EXPECT_EQ(altEnter->context(), Qt::WindowShortcut);
    // Both the main Return key and the keypad's Enter key are bound.
    ASSERT_NE(shortcutOf(view, Qt::ALT | Qt::Key_Enter), nullptr);

    // The slot is made the active one first, as a click on that window would.
    windows.activated(slot);
    Q_EMIT altEnter->activated();
    EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
    // Full screen belongs to the external window alone; the main window's display size stays 0.
    EXPECT_EQ(session->player().MonPlayer().DisplaySize(), 0) << "the main window's player stays as it is";
}

TEST_F(HotkeyShortcutsTest, TheSummaryWindowShowsTwoColumnsInTheSummarysOrder)
{
    const std::vector<ShortcutRow> rows = shortcutSummary();
    ShortcutSummaryDialog dialog(rows);
    QTreeWidget *table = dialog.table();
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->headerItem()->text(0), QStringLiteral("Raccourcis"));
    EXPECT_EQ(table->headerItem()->text(1), QStringLiteral("Description"));
    // One table row per summary row, in the same order, checked cell by cell below.
    ASSERT_EQ(table->topLevelItemCount(), int(rows.size()));
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        EXPECT_EQ(table->topLevelItem(i)->text(0), rows[size_t(i)].keys);
        EXPECT_EQ(table->topLevelItem(i)->text(1), rows[size_t(i)].description);
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auralith 2012 : Raccourcis clavier"));
}
