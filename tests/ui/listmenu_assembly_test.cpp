// The media file list's pop-up menu in the running program: cut and paste through the list clipboard,
// the clipboard following a renamed file, "Ou&vrir avec" starting a program with the file as its one
// argument, the addition of a file's directory to the configuration with the selector brought up to
// date, and the drawn menu of an external window.
#include "app/listcoordinator.h"
#include "app/listmenu.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "fileops/fileops.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "selector/selectormodel.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/listmenuview.h"
#include "ui/medialistview.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>
#include <QMenu>
#include <gtest/gtest.h>

using namespace au;
using I = ListMenuItem;

namespace {

// The desktop's program for every type is one fixed program, started by its desktop entry.
class AssociatingShell : public test::FakeShell {
public:
    // Empty means the desktop has no program; both lookups below then return an empty string.
    QString program;
    QString defaultApplicationPath(const QString &) override { return program; }
    QString defaultApplicationId(const QString &) override
    {
        // The desktop entry's name is given only when a program is set, so an empty `program`
        // reads as no associated program at all.
        return program.isEmpty() ? QString() : QStringLiteral("visionneuse.desktop");
    }
};

// Three small files whose content is text, not audio, form the configured media directory under a
// *.mp3 filter. SafeFileFM and SafeConfig are set and the selector is built before any test runs.
// The program's shell is this fixture's AssociatingShell for the whole test.
class ListMenuAssemblyTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        test::RunningProgram::SetUp();
        // When the base SetUp failed an assertion the session may not be usable, so nothing more
        // is prepared.
        if (HasFatalFailure())
            return;
        music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
            test::writeFile(music + QString::fromLatin1(name), QByteArray(name) + " contenu");
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"SafeFileFM", true);
        config().set(u"SafeConfig", true);
        session->buildSelector(true);
        // The shell is a member of the fixture, so TearDown puts the fakes' shell back before the
        // base teardown; otherwise the services would keep a pointer to a destroyed object.
        services().shell = &shell;
    }
    void TearDown() override
    {
        services().shell = &fakes.shell;
        test::RunningProgram::TearDown();
    }
    MediaList &list() { return session->mediaList(); }
    void showMusic() { session->lists().showMediaDirectory(music); }
    // Each name is looked up by its full path and its whole row is added to a cleared selection;
    // click() then ends the selection as a user's click would.
    void select(const QStringList &names)
    {
        list().selection()->clearSelection();
        for (const QString &n : names) {
            // indexOf gives -1 for a missing path, which the assertion below reports with the
            // name.
            const int row = int(list().paths().indexOf(music + n));
            ASSERT_GE(row, 0) << n.toStdString();
            list().selection()->select(list().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list().click();
    }
    // Opens the menu on the main list and runs one entry; false when the entry was not offered.
    bool choose(I item, MediaList *on = nullptr)
    {
        ListMenu &menu = session->listMenu();
        // The second argument of open() is true only when a list other than the main one is given.
        for (const ListMenuEntry &e : menu.open(on ? *on : list(), on != nullptr))
            if (e.item == item) {
                // An entry that is hidden or greyed counts as not offered, just as one absent from
                // the menu does.
                if (!e.visible || !e.enabled)
                    return false;
                menu.run(item);
                return true;
            }
        return false;
    }

    AssociatingShell shell;
    QString music;
};

} // namespace

TEST_F(ListMenuAssemblyTest, CutLinesComeBackAtTheEndOfTheListOnPaste)
{
    showMusic();
    ASSERT_EQ(list().count(), 3);
    // Before any cut or copy, Paste is not offered.
    EXPECT_FALSE(choose(I::Paste)) << "no clipboard yet";
    select({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    ASSERT_TRUE(choose(I::Cut));
    EXPECT_EQ(list().paths(), QStringList{music + QStringLiteral("c.mp3")});
    // The clipboard file holds full paths joined by CRLF, with no CRLF after the last one.
    EXPECT_EQ(test::readFile(listClipboardFile()),
              (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("b.mp3")).toUtf8());
    EXPECT_EQ(session->princip().state().lineCount, 1);

    // With no line selected the paste goes to the end, so a and b come back after c.
    list().selection()->clearSelection();
    list().click();
    ASSERT_TRUE(choose(I::Paste));
    EXPECT_EQ(list().paths(), (QStringList{music + QStringLiteral("c.mp3"), music + QStringLiteral("a.mp3"),
                                           music + QStringLiteral("b.mp3")}));
    EXPECT_EQ(session->princip().state().lineCount, 3);
    EXPECT_TRUE(QFileInfo::exists(music + QStringLiteral("a.mp3"))) << "a cut moves lines, never files";
}

TEST_F(ListMenuAssemblyTest, TheClipboardFollowsARenamedFile)
{
    showMusic();
    select({QStringLiteral("a.mp3"), QStringLiteral("c.mp3")});
    ASSERT_TRUE(choose(I::Copy));
    // The rename returns 0 on success; in the clipboard a.mp3 becomes z.mp3 in place, and c.mp3
    // stays second.
    ASSERT_EQ(renameWithFollowUp(music + QStringLiteral("a.mp3"), music + QStringLiteral("z.mp3"), {}, false), 0);
    EXPECT_EQ(test::readFile(listClipboardFile()),
              (music + QStringLiteral("z.mp3\r\n") + music + QStringLiteral("c.mp3")).toUtf8());
}

TEST_F(ListMenuAssemblyTest, OpenWithStartsTheProgramWithTheFileAsItsOneArgument)
{
    const QString bin = QFileInfo(test::freshDir(QStringLiteral("bin"))).canonicalFilePath() + u'/';
    // The fake shell only records launches, so these one-line scripts are never run.
    const QString player = test::writeFile(bin + QStringLiteral("lecteur"), "#!/bin/sh\n");
    shell.program = test::writeFile(bin + QStringLiteral("visionneuse"), "#!/bin/sh\n");
    config().set(u"Prog_Player", player);
    // A name made to break a command line: it must reach the program whole.
    const QString odd = test::writeFile(music + QStringLiteral("d \"$(x)\"; e.mp3"), "d");
    showMusic();
    select({QStringLiteral("d \"$(x)\"; e.mp3")});
    ASSERT_TRUE(choose(I::OpenWithPlayer));
    ASSERT_TRUE(choose(I::OpenWithAssociated));
    // The associated program does not show up here; it goes through applicationLaunches instead,
    // by its desktop entry.
    ASSERT_EQ(shell.launches.size(), 1u);
    EXPECT_EQ(shell.launches[0].program, player);
    EXPECT_EQ(shell.launches[0].arguments, QStringList{odd});
    // The desktop's program by its desktop entry, never its bare executable.
    ASSERT_EQ(shell.applicationLaunches.size(), 1u);
    EXPECT_EQ(shell.applicationLaunches[0], std::make_pair(QStringLiteral("visionneuse.desktop"), odd));

    // A player that is a shell under another name would read the media file as a script: refused.
    const QString shellPlayer = bin + QStringLiteral("lecteur-shell");
    // A link to /bin/sh under a name that looks like a player.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), shellPlayer));
    config().set(u"Prog_Player", shellPlayer);
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(choose(I::OpenWithPlayer));
    // No second launch was recorded; one box explains the refusal instead.
    EXPECT_EQ(shell.launches.size(), 1u);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("interpréteur de commandes")))
        << fakes.prompter.last().text.toStdString();
}

TEST_F(ListMenuAssemblyTest, AddingTheDirectoryOfAFileConfiguresItAndUpdatesTheSelector)
{
    const QString other = QFileInfo(test::freshDir(QStringLiteral("ailleurs"))).canonicalFilePath() + u'/';
    const QString file = test::writeFile(other + QStringLiteral("x.mp3"), "x");
    // The file's directory is not one of the configured media directories.
    session->lists().showOnly(file);
    ASSERT_EQ(list().paths(), QStringList{file});
    list().selection()->select(list().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list().click();
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(choose(I::AddDirectory));
    // The directory is compared in the form it was created in here, with its trailing slash.
    EXPECT_TRUE(mediaDirectories().contains(other)) << mediaDirectories().join(u'|').toStdString();
    bool told = false;
    // The box is found by its exact text, then its title is checked.
    for (const test::BoxRecord &b : fakes.prompter.boxes)
        if (b.text == QStringLiteral("Répertoire enregistré.\n(") + other + u')') {
            told = true;
            EXPECT_EQ(b.title, QStringLiteral("Auralith 2012 : Addition d'un répertoire dans la configuration"));
        }
    EXPECT_TRUE(told);
    // The selector's directories must match the configuration right after the addition.
    EXPECT_TRUE(session->selector().directoriesMatch(mediaDirectories()));

    // A second time: already configured, said in the addition's box, nothing more.
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(choose(I::AddDirectory));
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_EQ(fakes.prompter.boxes.front().text,
              QStringLiteral("Ce répertoire est déjà configuré.\nOpération annulée.\n(") + other + u')');
    // Only the one box telling the directory is already configured appears, with no confirmation
    // after it.
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
}

TEST_F(ListMenuAssemblyTest, TheDrawnMenuOfAnExternalWindowOffersOnlyItsEntries)
{
    showMusic();
    select({QStringLiteral("b.mp3")});
    // Only visible actions are kept; a separator becomes "-" and a disabled entry gets " (grisé)",
    // so a single list compares both order and state.
    auto captions = [](QMenu *menu) {
        QStringList shown;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (grisé)"));
        return shown;
    };
    // true asks for the menu of an external window; the menu comes back to the caller, who deletes
    // it.
    QMenu *menu = openListMenu(*session, list(), true, QPoint(10, 10), 2, 0, nullptr);
    EXPECT_EQ(captions(menu),
              (QStringList{QStringLiteral("Ou&vrir avec (grisé)"), QStringLiteral("-"),
                           QStringLiteral("Copier la sélection"), QStringLiteral("-"),
                           QStringLiteral("Rechercher fichiers sélectionnés dans &playlists..."),
                           QStringLiteral("In&fo fichiers..."), QStringLiteral("-"),
                           QStringLiteral("Reno&mmer fichier ..."),
                           QStringLiteral("&Remplacer la référence du fichier..."),
                           QStringLiteral("Importer une image associée...")}));
    delete menu;

    // The main window's menu: the copy entry of the drawn menu writes the clipboard.
    menu = openListMenu(*session, list(), false, QPoint(10, 10), 2, 0, nullptr);
    QAction *copy = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Copier la sélection"))
            copy = a;
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    QCoreApplication::processEvents(); // the entry runs once the menu is done
    EXPECT_EQ(test::readFile(listClipboardFile()), (music + QStringLiteral("b.mp3")).toUtf8());
    delete menu;
}

TEST_F(ListMenuAssemblyTest, TheListViewOpensTheMenuOnTheRightButtonAndTheMenuKey)
{
    showMusic();
    select({QStringLiteral("c.mp3")});
    // A second view over the same list with the menu attached for the main window (false), sized
    // and shown so that its rows have real rectangles.
    MediaListView view(&list());
    attachListMenu(&view, *session, false);
    view.resize(500, 300);
    view.show();
    QWidget *viewport = view.details()->viewport();
    const QRect row = view.details()->visualRect(list().index(2, 0));

    // A right-button event with Ctrl held, at the centre of the third line, the one that holds
    // c.mp3.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, row.center(), viewport->mapToGlobal(row.center()), Qt::ControlModifier);
    QApplication::sendEvent(viewport, &mouse);
    // The menu is found among the view's children by its object name.
    QMenu *menu = view.findChild<QMenu *>(QStringLiteral("ListMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList shown;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    EXPECT_EQ(shown.first(), QStringLiteral("&Jouer rapidement le fichier (...)"));
    // Quick play comes first, and the entry that plays the current selection is not shown.
    EXPECT_FALSE(shown.contains(QStringLiteral("Jouer sélection en co&urs")));
    delete menu;

    // From the keyboard the menu opens under the current line.
    view.details()->setCurrentIndex(list().index(2, 0));
    select({QStringLiteral("c.mp3")});
    // The keyboard event carries no useful position, so the menu must be placed from the current
    // line; one pixel of slack is allowed below the row's bottom.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), viewport->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(viewport, &key);
    menu = view.findChild<QMenu *>(QStringLiteral("ListMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->pos().y(), viewport->mapToGlobal(row.bottomLeft()).y() - 1);
    delete menu;
}

TEST_F(ListMenuAssemblyTest, QuickPlayInTheNowPlayingViewTakesTheRememberedButtonAndKeys)
{
    NowPlaying &queue = session->nowPlaying();
    const QStringList files{music + QStringLiteral("a.mp3"), music + QStringLiteral("b.mp3"),
                            music + QStringLiteral("c.mp3")};
    // The three files become the now-playing entries; showing them puts the list in mode "/3",
    // with the lines in the same order.
    ASSERT_TRUE(queue.setEntries(files, 1));
    queue.AffichePlayListEnCour();
    ASSERT_EQ(list().listMode(), QStringLiteral("/3"));
    ASSERT_EQ(list().paths(), files);
    const QModelIndex second = list().index(1, 0);
    list().selection()->setCurrentIndex(second, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list().click();

    // The right button with Ctrl shares a bit (2): the line becomes the current entry, the list stays.
    ListMenu &menu = session->listMenu();
    menu.open(list(), false, 2, 2);
    menu.run(I::QuickPlay);
    EXPECT_EQ(queue.current(), 2);
    // The quick play changes only the current entry; the queue's list is left as it was.
    EXPECT_EQ(queue.GlobList(), files);
}

TEST_F(ListMenuAssemblyTest, AddingToTheLastPlaylistShownAppendsTheSelection)
{
    const QString lists = QFileInfo(test::freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    // Playlists live in their own directory, with SafePlaylist set.
    config().set(u"Playlist_Path", lists);
    config().set(u"SafePlaylist", true);
    const QString rock = test::writeFile(lists + QStringLiteral("Rock.m3u"), (music + QStringLiteral("a.mp3\r\n")).toUtf8());
    // Rock.m3u starts with one line, a.mp3, and becomes the last playlist shown.
    session->princip().setLastPlaylistShown(rock, true);
    showMusic();
    select({QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    const std::vector<ListMenuEntry> entries = session->listMenu().open(list(), false);
    const auto last = std::find_if(entries.begin(), entries.end(), [](const ListMenuEntry &e) { return e.item == I::AddLastPlaylist; });
    ASSERT_NE(last, entries.end());
    // The entry's caption names the playlist by its file name alone.
    EXPECT_EQ(last->caption, QStringLiteral("A&dditionner sélection dans Rock.m3u"));
    ASSERT_TRUE(last->enabled);
    session->listMenu().run(I::AddLastPlaylist);
    // The selection is appended in its order after the existing line, each path ending with CRLF.
    EXPECT_EQ(test::readFile(rock), (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("b.mp3\r\n") + music
                                     + QStringLiteral("c.mp3\r\n"))
                                        .toUtf8());
}
