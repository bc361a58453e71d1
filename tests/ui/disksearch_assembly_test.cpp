// The disk search and the directory selector in the running program: the menu entries, the tree that
// takes the hierarchical selector's place, the listing of a clicked folder, Escape during a search, the
// review of found directories and the start-up step with "/notrepsauto".
#include "app/commands.h"
#include "app/diskcommands.h"
#include "app/listcoordinator.h"
#include "app/princip.h"
#include "library/dirtree.h"
#include "library/disksearch.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/scandirs.h"
#include "support/qtprint.h"
#include "ui/dirselectorview.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"
#include "ui/scandirsdialog.h"
#include "ui/selectorview.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

using namespace au;
using au::test::writeFile;

namespace {

// The fixture builds one small disk and makes it both the only fixed-disk root and the only user
// search root, so every search sees only this tree.
class DiskSearchAssembly : public test::RunningProgram {
protected:
    void prepare() override
    {
        // Rock holds two mp3 files, Jazz one mp3 and a text file, Vide only a picture, and .cache
        // a hidden mp3.
        disk = canonicalDir(QStringLiteral("disk"));
        writeFiles(disk + "Rock/", {"a.mp3", "b.mp3"}, 8);
        writeFiles(disk + "Jazz/", {"c.mp3", "notes.txt"}, 8);
        writeFiles(disk + "Vide/", {"image.jpg"}, 8);
        writeFiles(disk + ".cache/", {"hidden.mp3"}, 8);
        setFixedDiskRootsOverride(QStringList{disk});
        setUserSearchRootsOverride(QStringList{disk});
        // With the filter "*.mp3", only mp3 files count as media, so notes.txt and image.jpg are
        // never listed.
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"SafeConfig", true);
    }
    // Both root overrides go back to nullopt, and the choice asker and the pump hook are cleared
    // before the base teardown, so later tests see the real roots.
    void TearDown() override
    {
        setFixedDiskRootsOverride(std::nullopt);
        setUserSearchRootsOverride(std::nullopt);
        setChoiceAsker({});
        fakes.pump.onPump = nullptr;
        RunningProgram::TearDown();
    }
    PrincipWindow *window() const { return ui.mainWindow(); }
    QStringList listed() const { return session->mediaList().paths(); }
    // evaluate looks up the command by name, and checked is whether its menu entry shows a check
    // mark.
    bool checked(const char16_t *name) const { return session->princip().evaluate(QString::fromUtf16(name)).checked; }

    QString disk;
};

} // namespace

TEST_F(DiskSearchAssembly, TheTwoTreesTakeTurnsAndTheMenuFollows)
{
    Princip &p = session->princip();
    auto *dirs = window()->findChild<DirSelectorView *>(QStringLiteral("TVDir"));
    auto *selector = window()->findChild<SelectorView *>(QStringLiteral("TreeView1"));
    ASSERT_NE(dirs, nullptr);
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(dirs->isHidden());
    EXPECT_FALSE(selector->isHidden());
    EXPECT_TRUE(checked(u"MNAffichageSelecteurHierarchique"));

    ASSERT_TRUE(p.run(u"MNAffichageSelecteurRepertoire"));
    // TV_Mode records which tree is shown: 1 for the directory tree, 0 for the hierarchical
    // selector.
    EXPECT_EQ(config().number(u"TV_Mode"), 1);
    EXPECT_FALSE(dirs->isHidden());
    EXPECT_TRUE(selector->isHidden());
    EXPECT_TRUE(checked(u"MNAffichageSelecteurRepertoire"));
    EXPECT_FALSE(checked(u"MNAffichageSelecteurHierarchique"));
    // The home comes first, opened and selected.
    const QModelIndex top = dirs->model()->index(0, 0);
    EXPECT_EQ(dirs->model()->data(top).toString(), QStringLiteral("Dossier personnel"));
    EXPECT_TRUE(dirs->isExpanded(top));
    EXPECT_EQ(dirs->currentIndex(), top);

    // "Actualis&er" builds the directory tree again while it shows, the hierarchical selector otherwise.
    int resets = 0;
    // Every modelReset of the directory tree model is counted, which tells whether "Actualiser"
    // rebuilt it.
    QObject::connect(&session->diskCommands().dirTree(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_TRUE(p.run(u"MNAffichageActualiser"));
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(p.run(u"MNAffichageSelecteurHierarchique"));
    EXPECT_EQ(config().number(u"TV_Mode"), 0);
    EXPECT_TRUE(dirs->isHidden());
    EXPECT_FALSE(selector->isHidden());
    ASSERT_TRUE(p.run(u"MNAffichageActualiser"));
    // The count stays at 1 because the directory tree is hidden, so "Actualiser" leaves it alone.
    EXPECT_EQ(resets, 1);
}

TEST_F(DiskSearchAssembly, AClickedFolderListsItsMediaFilesInModeRepertoire)
{
    DiskCommands &commands = session->diskCommands();
    DirTreeModel &tree = commands.dirTree();
    // A single top node, named "Dossier personnel", points at the disk; fill loads its children.
    tree.buildWith({{QStringLiteral("Dossier personnel"), disk}});
    const QModelIndex top = tree.index(0, 0);
    tree.fill(top);
    // The children come in the order .cache, Jazz, Rock, Vide, which is why row 2 is Rock and row
    // 3 is Vide below.
    ASSERT_EQ(tree.rowCount(top), 4); // ".cache" shows: hidden folders are in the tree
    const QString current = currentMediaDirectory();

    commands.dirNodeClicked(tree.index(2, 0, top)); // "Rock"
    EXPECT_EQ(listed(), (QStringList{disk + "Rock/a.mp3", disk + "Rock/b.mp3"}));
    // listMode "/0" and the "Répertoire" panel mark a listing of one folder.
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("/0"));
    EXPECT_EQ(window()->statusPanel(2), QStringLiteral("Répertoire"));
    // Clicking a folder only lists it; the current media directory stays the one read before the
    // click.
    EXPECT_EQ(currentMediaDirectory(), current); // not made a media directory

    commands.dirNodeClicked(tree.index(3, 0, top)); // "Vide"
    // Vide has no mp3 file, so the list is empty, yet the mode panel still says "Répertoire".
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(window()->statusPanel(2), QStringLiteral("Répertoire"));
}

TEST_F(DiskSearchAssembly, AllDisksSearchFillsTheListAndEscapeStopsIt)
{
    Princip &p = session->princip();
    ASSERT_TRUE(p.run(u"MNEditionRechercherDisques"));
    // Only visible mp3 files are found, Jazz before Rock; .cache/hidden.mp3 and notes.txt are left
    // out.
    EXPECT_EQ(listed(), (QStringList{disk + "Jazz/c.mp3", disk + "Rock/a.mp3", disk + "Rock/b.mp3"}));
    EXPECT_EQ(p.state().listMode, QStringLiteral("/1"));
    // busy is false again once the search has returned.
    EXPECT_FALSE(p.state().busy);

    // Escape during the walk: it stops, and the window is usable again.
    for (int i = 0; i < 40; ++i)
        writeFile(disk + QStringLiteral("Lot/d%1/x.mp3").arg(i, 2, 10, QLatin1Char('0')), "x");
    // panels collects status panel 4 at each pump of the event loop during the walk.
    QStringList panels;
    fakes.pump.onPump = [&] {
        // A 35 ms sleep per pump is longer than the walk's reporting interval, so each pump sees a
        // fresh report.
        QThread::msleep(35); // the walk reports about every 30 ms
        panels << window()->statusPanel(4);
        // The listing is cancelled at the third pump, which, as the assertions below show, falls
        // on entering "Lot".
        if (panels.size() == 3)
            session->lists().cancelListing();
    };
    ASSERT_TRUE(p.run(u"MNEditionRechercherDisques"));
    fakes.pump.onPump = nullptr;
    // Stopped on entering "Lot": what "Jazz" held stays, and the panel says the search was stopped.
    EXPECT_EQ(listed(), QStringList{disk + "Jazz/c.mp3"});
    // Panel 4 keeps the interruption message, and busy is cleared, so the window accepts commands
    // again.
    EXPECT_EQ(window()->statusPanel(4), QStringLiteral("Chargement interrompu"));
    EXPECT_FALSE(p.state().busy);
    ASSERT_GE(panels.size(), 3);
    // The third sample shows the search in progress under the disk's path.
    EXPECT_TRUE(panels[2].startsWith(QStringLiteral("Recherche en cours : ") + disk)) << panels[2].toStdString();
}

TEST_F(DiskSearchAssembly, OtherDirectoriesAreReviewedThenAdded)
{
    Princip &p = session->princip();
    config().set(u"Media_Path", QStringList{disk + "Rock/"});
    QString offered;
    // The asker records the title and the first two captions, then answers "parent", so the
    // command next takes a parent directory from the prompter's file queue.
    setChoiceAsker([&](const QString &title, const std::vector<ChoiceEntry> &entries, int) {
        offered = title + u':' + entries[0].caption + u'|' + entries[1].caption;
        return QStringLiteral("parent");
    });

    // A forbidden parent ends the command with its message.
    fakes.prompter.files.push_back(QStringLiteral("/proc"));
    ASSERT_TRUE(p.run(u"MNEditionRechercherRepertoires"));
    EXPECT_EQ(offered, QStringLiteral("Rechercher d'autres répertoires média:Dans tous les disques durs|Dans un répertoire 'parent'"));
    // The refusal shows the chosen path with a trailing slash added.
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Recherche de répertoire(s) média\n Le répertoire '/proc/' ne peut pas être parcouru."));

    // The dialog shows the candidates; "A&dditionner" adds the first, "&Fermer" keeps it.
    QStringList shown;
    QString count, files;
    // The asker drives a real dialog on the review: it records the candidates and both labels,
    // clicks the add button, then Close.
    setScanDirsAsker([&](ScanDirsReview &review) {
        ScanDirsDialog dialog(review, window());
        for (int i = 0; i < dialog.candidateList()->count(); ++i)
            shown << dialog.candidateList()->item(i)->text();
        count = dialog.countLabel()->text();
        files = dialog.filesCountLabel()->text();
        dialog.addButton()->click();
        dialog.findChild<QPushButton *>(QStringLiteral("Close"))->click();
    });
    fakes.prompter.files.push_back(disk);
    ASSERT_TRUE(p.run(u"MNEditionRechercherRepertoires"));
    // Only Jazz is offered: Rock is already a media directory, Vide holds no mp3, and .cache is
    // not offered.
    EXPECT_EQ(shown, QStringList{disk + "Jazz/"});
    EXPECT_EQ(count, QStringLiteral("1 répertoire(s) trouvé(s)"));
    // "1 objet(s)" counts Jazz's one mp3, not notes.txt.
    EXPECT_EQ(files, QStringLiteral("1 objet(s)"));
    EXPECT_EQ(mediaDirectories(), (QStringList{disk + "Rock/", disk + "Jazz/"}));
    // The state's media directory count follows the two directories now in the configuration.
    EXPECT_EQ(p.state().mediaDirCount, 2);

    // Nothing new on the disks: said, no dialog.
    setChoiceAsker([](const QString &, const std::vector<ChoiceEntry> &, int) { return QStringLiteral("disks"); });
    bool opened = false;
    setScanDirsAsker([&](ScanDirsReview &) { opened = true; });
    ASSERT_TRUE(p.run(u"MNEditionRechercherRepertoires"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Aucun répertoire supplémentaire n'a été trouvé."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));

    // "Annu&ler" takes the additions back.
    config().set(u"Media_Path", QStringList{disk + "Rock/"});
    setScanDirsAsker([&](ScanDirsReview &review) {
        ScanDirsDialog dialog(review, window());
        dialog.addAllButton()->click();
        // Adding all takes effect at once, before the dialog closes.
        EXPECT_EQ(mediaDirectories().size(), 2);
        dialog.findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    });
    ASSERT_TRUE(p.run(u"MNEditionRechercherRepertoires"));
    // Cancel restores the directories held before the dialog opened.
    EXPECT_EQ(mediaDirectories(), QStringList{disk + "Rock/"});
    // The asker is cleared here because TearDown resets only the choice asker.
    setScanDirsAsker({});
}

TEST_F(DiskSearchAssembly, StartUpStepAddsTheDirectoriesFound)
{
    config().set(u"Media_Path", QStringList{disk + "Rock/"});
    config().set(u"Start_User_SearchPathFMAuto", false);
    // With the automatic search off, the start-up step succeeds but adds nothing.
    ASSERT_TRUE(program->searchMediaDirectories());
    EXPECT_EQ(mediaDirectories().size(), 1);
    config().set(u"Start_User_SearchPathFMAuto", true);
    // With it on, the same step adds Jazz after Rock.
    ASSERT_TRUE(program->searchMediaDirectories());
    EXPECT_EQ(mediaDirectories(), (QStringList{disk + "Rock/", disk + "Jazz/"}));
    EXPECT_EQ(session->princip().state().mediaDirCount, 2);
}

TEST(DiskSearchStartUp, NoAutomaticSearchOnTheCommandLineSkipsItForThisStartOnly)
{
    test::FakeServices fakes;
    HeadlessStartupUi ui;
    const QString disk = QFileInfo(test::freshDir(QStringLiteral("disk"))).canonicalFilePath() + u'/';
    writeFile(disk + "Rock/a.mp3", "x");
    // The program starts with the switch on its command line and a fresh application directory;
    // the configuration changes come after start().
    Program program(ui, {QStringLiteral("/NotRepsAuto")}, test::freshDir(QStringLiteral("app")));
    ASSERT_TRUE(program.start());
    setFixedDiskRootsOverride(QStringList{disk});
    config().set(u"SafeConfig", true);
    config().set(u"Media_Path", QStringList{disk});
    config().set(u"Start_User_SearchPathFMAuto", true);
    ASSERT_TRUE(program.searchMediaDirectories());
    // The automatic search is on, yet nothing is added, because of the switch given at start.
    EXPECT_EQ(mediaDirectories(), QStringList{disk});
    EXPECT_TRUE(config().flag(u"Start_User_SearchPathFMAuto")); // the profile's setting stays
    // The override, the program and the configuration are all reset here, because this test has no
    // fixture to do it.
    setFixedDiskRootsOverride(std::nullopt);
    program.quit(true);
    config().resetDefaults();
}
