// Every entry of the window's pop-up menus chosen as a user does, through the menu's own handling of the
// Return key, in the running program. A box shown by a command flushes the deferred deletions, as a
// nested event loop or a long listing may: the menu, deleted when closed, must not be in use by then.
// The build's address sanitizer catches any use of a freed menu.
#include "app/listcoordinator.h"
#include "app/listmenu.h"
#include "app/mainsession.h"
#include "app/selectorcommands.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "playback/nowplaying.h"
#include "selector/selectormodel.h"
#include "support/testenv.h"
#include "ui/listmenuview.h"
#include "ui/medialistview.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"
#include "ui/selectorview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace au;
using I = ListMenuItem;

namespace {

// Each box first lets pending deletions happen, and counts the boxes shown while the menu was still
// there or still handling the key that chose the entry.
class FlushingPrompter : public test::FakePrompter {
public:
    // The QPointer turns null once the menu object is deleted, so a non-null value at a box means
    // the menu still exists.
    QPointer<QMenu> menu;
    bool inMenuEvent = false;
    int boxesWithMenu = 0;
    Answer message(const QString &text, int style, const QString &title) override
    {
        // Flushing deferred deletions first does what a nested event loop would. A menu still
        // handling its key event would be freed under its own handler, which the sanitizer
        // reports.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (menu || inMenuEvent)
            ++boxesWithMenu;
        return test::FakePrompter::message(text, style, title);
    }
};

class PopupMenuCommandsTest : public test::RunningProgram {
protected:
    // The selector is built only after the media path and filter are set, so it lists the music
    // directory's three files.
    void prepare() override
    {
        music = canonicalDir(QStringLiteral("music"));
        writeFiles(music, {"a.mp3", "b.mp3", "c.mp3"}, 8);
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"SafeFileFM", true);
        config().set(u"SafeConfig", true);
        config().set(u"SafePlaylist", true);
        session->buildSelector(true);
        // Boxes go through the flushing prompter. TearDown puts the usual fake back before the
        // base teardown runs.
        services().prompter = &prompter;
        // A user who closes every dialog a command opens.
        QObject::connect(&closer, &QTimer::timeout, &closer, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
            else if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
    }
    void TearDown() override
    {
        closer.stop();
        services().prompter = &fakes.prompter;
        test::RunningProgram::TearDown();
    }
    MediaList &list() { return session->mediaList(); }
    void select(const QStringList &paths)
    {
        // The previous selection is cleared first. A path missing from the list fails the test,
        // and an empty list of paths leaves nothing selected; click then lets the list act on the
        // new selection.
        list().selection()->clearSelection();
        for (const QString &p : paths) {
            const int row = int(list().paths().indexOf(p));
            ASSERT_GE(row, 0) << p.toStdString();
            list().selection()->select(list().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list().click();
    }
    // The menu's entry chosen with Return, then the events that follow it.
    void choose(QMenu *menu, const QString &caption)
    {
        QAction *chosen = nullptr;
        // The entry may sit in a submenu, so all menus under the root are searched. The last
        // action with that caption and no submenu of its own wins.
        QList<QMenu *> menus = menu->findChildren<QMenu *>();
        menus << menu;
        for (QMenu *m : std::as_const(menus))
            for (QAction *a : m->actions())
                if (a->text() == caption && !a->menu())
                    chosen = a;
        ASSERT_NE(chosen, nullptr) << caption.toStdString();
        ASSERT_TRUE(chosen->isEnabled() && chosen->isVisible()) << caption.toStdString();
        auto *owner = qobject_cast<QMenu *>(chosen->parent());
        ASSERT_NE(owner, nullptr);
        // The root menu is watched, so the check below sees whether it, and with it its submenus,
        // was deleted.
        prompter.menu = menu;
        // Making the action active and sending Return lets the owning menu trigger it through its
        // own key handling, as when a user chooses it.
        owner->setActiveAction(chosen);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        prompter.inMenuEvent = true;
        QApplication::sendEvent(owner, &press);
        prompter.inMenuEvent = false;
        // Five rounds run the queued calls a command may post. The final flush deletes anything
        // scheduled for deletion, so a menu deleted on close must be gone by the check.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompter.boxesWithMenu, 0) << caption.toStdString() << ": a box while the menu was in use";
        EXPECT_TRUE(prompter.menu.isNull()) << caption.toStdString() << ": the menu outlived its closing";
    }
    // The list's menu opened by the right button on the main window's list.
    QMenu *openListMenuOnView()
    {
        // Null when the window has no media list view, and also when the right click made no menu
        // named "ListMenu".
        auto *view = ui.mainWindow()->findChild<MediaListView *>();
        if (!view)
            return nullptr;
        QWidget *viewport = view->details()->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &click);
        return view->findChild<QMenu *>(QStringLiteral("ListMenu"));
    }

    FlushingPrompter prompter;
    QTimer closer;
    QString music;
};

} // namespace

TEST_F(PopupMenuCommandsTest, EveryEntryOfTheListMenuRunsAfterTheMenuHasGone)
{
    const QString lists = canonicalDir(QStringLiteral("listes"));
    config().set(u"Playlist_Path", lists);
    // Rock.m3u starts with a.mp3 alone, so finding "b.mp3" in it proves the add command wrote to
    // it.
    const QString rock = test::writeFile(lists + QStringLiteral("Rock.m3u"), (music + QStringLiteral("a.mp3\r\n")).toUtf8());
    // The case whose caption names Rock.m3u relies on this playlist having been the last one
    // shown.
    session->princip().setLastPlaylistShown(rock, true);
    const QString a = music + QStringLiteral("a.mp3"), b = music + QStringLiteral("b.mp3");

    struct Case {
        QString caption;
        QStringList selection;
        std::function<bool()> done;  // the command's visible effect, where it has one
    };
    // Cases run in order and share state. "Couper" removes b, and "Coller", with no selection,
    // must bring it back.
    const std::vector<Case> cases = {
        {QStringLiteral("&Jouer rapidement le fichier (...)"), {a}, {}},
        {QStringLiteral("Jouer sélection en co&urs"), {a, b}, {}},
        {QStringLiteral("Additionner sélection dans En c&ours"), {a, b}, [this] { return session->nowPlaying().count() >= 2; }},
        {QStringLiteral("Copier la sélection"), {a},
         [a] { return test::readFile(listClipboardFile()) == a.toUtf8(); }},
        {QStringLiteral("Couper la sélection"), {b}, [this, b] { return !list().paths().contains(b); }},
        {QStringLiteral("Coller la sélection"), {}, [this, b] { return list().paths().contains(b); }},
        {QStringLiteral("A&dditionner sélection dans Rock.m3u"), {b},
         [rock] { return test::readFile(rock).contains("b.mp3"); }},
        {QStringLiteral("Enregistrer sélection dans &nouvelle playlist..."), {a}, {}},
        {QStringLiteral("Additionner sélection dans playlist &existante..."), {a}, {}},
        {QStringLiteral("Rechercher fichiers sélectionnés dans &playlists..."), {a}, {}},
        {QStringLiteral("A&tteindre..."), {a}, {}},
        {QStringLiteral("In&fo fichiers..."), {a}, {}},
        {QStringLiteral("Reno&mmer fichier ..."), {a}, {}},
        {QStringLiteral("&Remplacer la référence du fichier..."), {a}, {}},
        {QStringLiteral("Importer une image associée..."), {a}, {}},
        {QStringLiteral("Additionner le répertoire dans la &configuration"), {a}, {}},
        {QStringLiteral("&Supprimer les fichiers sélectionnés..."), {a}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // The paste finds the list as the cut left it.
        if (!c.caption.startsWith(QStringLiteral("Coller")))
            session->lists().showMediaDirectory(music);
        select(c.selection);
        QMenu *menu = openListMenuOnView();
        ASSERT_NE(menu, nullptr);
        choose(menu, c.caption);
        if (c.done) {
            EXPECT_TRUE(c.done());
        }
        // The counter is reset so a box counted in one case is not reported again for the next.
        prompter.boxesWithMenu = 0;
    }
}

TEST_F(PopupMenuCommandsTest, AddingTheDirectoryOfAListCutAtTheMaximum)
{
    const QString big = canonicalDir(QStringLiteral("gros"));
    const int maximum = maxMediaFiles();
    // The loop runs from 0 to maximum inclusive, writing one empty file more than the maximum.
    // Five-digit zero-padded names keep them in numeric order.
    for (int i = 0; i <= maximum; ++i)
        test::writeFile(big + QStringLiteral("f%1.mp3").arg(i, 5, 10, QLatin1Char('0')), QByteArray());
    session->lists().showMediaDirectory(big);
    ASSERT_EQ(list().count(), maximum) << "the listing is cut at the maximum";
    ASSERT_FALSE(prompter.boxes.empty());
    EXPECT_TRUE(prompter.boxes.front().text.startsWith(QStringLiteral("Dépassement du nombre maximum de fichiers")));
    // Any line of the cut listing stands for the directory; row 3 is taken.
    select({list().paths().value(3)});

    // Boxes from the listing are dropped, so the search below sees only those of the command.
    prompter.boxes.clear();
    QMenu *menu = openListMenuOnView();
    ASSERT_NE(menu, nullptr);
    choose(menu, QStringLiteral("Additionner le répertoire dans la &configuration"));
    EXPECT_TRUE(mediaDirectories().contains(big)) << mediaDirectories().join(u'|').toStdString();
    // Adding the directory must also rebuild the selector, so its directories match the
    // configuration.
    EXPECT_TRUE(session->selector().directoriesMatch(mediaDirectories()));
    bool told = false;
    for (const test::BoxRecord &box : prompter.boxes)
        told = told || box.text == QStringLiteral("Répertoire enregistré.\n(") + big + u')';
    EXPECT_TRUE(told);
}

TEST_F(PopupMenuCommandsTest, SelectorMenuEntriesThatRebuildTheTreeRunAfterTheMenuHasGone)
{
    const QString other = canonicalDir(QStringLiteral("autre"));
    writeFiles(other, {"x.mp3"}, 8);
    // The second directory is added before the rebuild, so the tree has a node to open the menu
    // on.
    ASSERT_EQ(addMediaDirectory(other, -1, false), DirAdded);
    session->buildSelector(true);
    auto *view = ui.mainWindow()->findChild<SelectorView *>();
    ASSERT_NE(view, nullptr);
    for (const QString &caption :
         {QStringLiteral("Actuali&ser l'affichage"), QStringLiteral("Réduire l'ar&borescence"),
          QStringLiteral("Dé&veloppe l'arborescence"), QStringLiteral("&Supprimer le répertoire de la configuration")}) {
        SCOPED_TRACE(caption.toStdString());
        // The node is looked up again each round, since an entry before may have rebuilt the tree
        // and left older indexes stale.
        const QModelIndex node = session->selector().findKey(QStringLiteral("MediaPathTVNom|") + other);
        ASSERT_TRUE(node.isValid());
        session->selectorCommands().select(node);
        session->selectorClicked(node);
        QMenu *menu = view->popupMenu(node);
        // Deleting on close makes the selector's menu behave as the list's, so choose can check
        // that it is gone.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(QPoint(10, 10));
        choose(menu, caption);
        prompter.boxesWithMenu = 0;
    }
    // The last caption removes the directory from the configuration, which this confirms.
    EXPECT_FALSE(mediaDirectories().contains(other));
}
