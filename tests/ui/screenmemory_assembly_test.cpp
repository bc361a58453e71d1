// The screen memory in the running program: two listings, back and forward with the tool-bar keys, the
// keys' states and tips, and a rename followed into the stored screens.
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "fileops/references.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/screenmemory.h"
#include "support/qtprint.h"
#include "ui/runningprogram.h"

#include <QFile>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

using namespace au;

using ScreenMemoryRun = test::RunningProgram;

namespace {
QStringList sortedPaths(const MediaList &list)
{
    QStringList p = list.paths();
    p.sort();
    return p;
}
} // namespace

TEST_F(ScreenMemoryRun, BackAndForwardShowTheStoredListingsWithRenamesFollowed)
{
    const QString a = canonicalDir(QStringLiteral("A")), b = canonicalDir(QStringLiteral("B"));
    writeFiles(a, {"Un - Alpha.mp3", "Deux - Beta.mp3"}, 64);
    writeFiles(b, {"Trois - Gamma.mp3"}, 64);
    MediaList &list = session->mediaList();
    Princip &p = session->princip();
    ScreenMemory &screens = session->screens();
    ASSERT_TRUE(screens.enabled());
    const int before = screens.count();

    StoredScreen startScreen;
    if (before >= 1) {
        ASSERT_EQ(screens.read(before, startScreen), ScreenMemory::Result::Done);
    }
    list.setListMode(QStringLiteral("/0"));
    MediaLister(list).listDirectory(a, QStringLiteral("*.mp3"), false, false, true);
    MediaLister(list).listDirectory(b, QStringLiteral("*.mp3"), false, false, true);
    const int n = before + 2;
    // Each listing brought its own screen up to date, never an earlier one.
    if (before >= 1) {
        StoredScreen again;
        ASSERT_EQ(screens.read(before, again), ScreenMemory::Result::Done);
        EXPECT_EQ(again.paths, startScreen.paths);
    }
    EXPECT_EQ(screens.count(), n);
    EXPECT_EQ(screens.current(), n);
    EXPECT_TRUE(p.state().screenPrevious);
    EXPECT_FALSE(p.state().screenNext);
    EXPECT_EQ(p.toolTip(QStringLiteral("SauveEcran.Precedent")),
              QStringLiteral("Ecran précédent (%1/%2)").arg(n - 1).arg(n));

    ASSERT_TRUE(p.run(u"SauveEcran.Precedent"));
    EXPECT_EQ(sortedPaths(list), (QStringList{a + "Deux - Beta.mp3", a + "Un - Alpha.mp3"}));
    EXPECT_EQ(screens.current(), n - 1);
    EXPECT_TRUE(p.state().screenNext);
    EXPECT_EQ(p.toolTip(QStringLiteral("SauveEcran.Suivant")), QStringLiteral("Ecran suivant (%1/%2)").arg(n).arg(n));

    // A file of the later screen gets a new name: going forward shows it under that name.
    const QString oldPath = b + "Trois - Gamma.mp3", newPath = b + "Trois - Gamma (été).mp3";
    ASSERT_TRUE(QFile::rename(oldPath, newPath));
    runReferenceUpdates(oldPath, newPath, FollowUpFlags{}, false);
    ASSERT_TRUE(p.run(u"SauveEcran.Suivant"));
    EXPECT_EQ(list.paths(), QStringList{newPath});
    EXPECT_EQ(screens.current(), n);
    EXPECT_FALSE(p.state().screenNext);

    // Erasing the current screen shows the one before it.
    ASSERT_TRUE(p.run(u"SauveEcran.Efface"));
    EXPECT_EQ(screens.count(), n - 1);
    EXPECT_EQ(sortedPaths(list), (QStringList{a + "Deux - Beta.mp3", a + "Un - Alpha.mp3"}));
}

// Select all, invert, and moving lines 2 and 3 up: they become lines 1 and 2, still selected; the move
// keys follow the selection.
TEST_F(ScreenMemoryRun, SelectionCommandsAndMovingLines)
{
    const QString a = canonicalDir(QStringLiteral("M"));
    writeFiles(a, {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}, 16);
    MediaList &list = session->mediaList();
    Princip &p = session->princip();
    list.setListMode(QStringLiteral("/0"));
    MediaLister(list).listDirectory(a, QStringLiteral("*.mp3"), false, false, true);
    ASSERT_EQ(list.count(), 4);
    const QStringList before = list.paths();

    list.selection()->select(list.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(p.state().canMoveUp);
    EXPECT_TRUE(p.state().canMoveDown);
    ASSERT_TRUE(p.run(u"MNEditionInverserSelection"));
    EXPECT_EQ(list.selectedCount(), 3);
    ASSERT_TRUE(p.run(u"MNEditionSelectionnerTout"));
    EXPECT_EQ(list.selectedCount(), 4);

    list.selection()->clearSelection();
    for (int row : {1, 2})
        list.selection()->select(list.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(p.run(u"MNListeMonter"));
    EXPECT_EQ(list.paths(), (QStringList{before[1], before[2], before[0], before[3]}));
    EXPECT_EQ(list.selectedPaths(), (QStringList{before[1], before[2]}));
    EXPECT_FALSE(p.state().canMoveUp);
    EXPECT_FALSE(p.run(u"MNListeMonter")); // at the top: refused
    ASSERT_TRUE(p.run(u"MNListeDescendre"));
    EXPECT_EQ(list.paths(), before);

    // In the now-playing list the keys stay off.
    list.setListMode(QStringLiteral("/3"));
    session->refreshMoveButtons();
    EXPECT_FALSE(p.state().canMoveUp || p.state().canMoveDown);
}

// Clearing a listing stores the emptied list as a new screen; going back shows the listing again.
TEST_F(ScreenMemoryRun, ClearingAListingStoresTheEmptiedScreen)
{
    const QString a = canonicalDir(QStringLiteral("C"));
    writeFiles(a, {"1.mp3", "2.mp3"}, 16);
    MediaList &list = session->mediaList();
    Princip &p = session->princip();
    ScreenMemory &screens = session->screens();
    list.setListMode(QStringLiteral("/0"));
    MediaLister(list).listDirectory(a, QStringLiteral("*.mp3"), false, false, true);
    const int n = screens.count();
    const QStringList listed = list.paths();

    ASSERT_TRUE(p.run(u"MNLectureViderAffichage"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(screens.count(), n + 1);
    EXPECT_EQ(screens.current(), n + 1);
    StoredScreen stored;
    ASSERT_EQ(screens.read(n + 1, stored), ScreenMemory::Result::Done);
    EXPECT_TRUE(stored.paths.isEmpty());

    ASSERT_TRUE(p.run(u"SauveEcran.Precedent"));
    EXPECT_EQ(list.paths(), listed);
    EXPECT_EQ(list.listMode(), QStringLiteral("/0"));
}

// Sorting on "Taille": 9, 10, 100 and 10 GB (a sparse file) in number order, then descending; the shown
// sizes stay as they were.
TEST_F(ScreenMemoryRun, SortingBySizeComparesNumbers)
{
    const QString a = canonicalDir(QStringLiteral("S"));
    const std::pair<const char *, qint64> files[] = {
        {"a.mp3", 100}, {"b.mp3", 10737418240LL}, {"c.mp3", 9}, {"d.mp3", 10}};
    for (const auto &[name, size] : files) {
        QFile f(a + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    config().set(u"LV_ColTaille_Visible", true);
    MediaList &list = session->mediaList();
    list.buildLayout();
    int column = -1;
    for (int c = 0; c < list.columns().size(); ++c)
        if (list.columns().at(c).header == QStringLiteral("Taille"))
            column = c;
    ASSERT_GE(column, 0);
    list.setListMode(QStringLiteral("/0"));
    MediaLister(list).listDirectory(a, QStringLiteral("*.mp3"), false, false, false);
    ASSERT_EQ(list.count(), 4);
    auto sizes = [&] {
        QStringList s;
        for (int row = 0; row < list.count(); ++row)
            s << list.data(list.index(row, column)).toString();
        return s;
    };
    list.sortByColumn(column);
    EXPECT_EQ(sizes(), (QStringList{"9", "10", "100", "10737418240"}));
    list.sortByColumn(column);
    EXPECT_EQ(sizes(), (QStringList{"10737418240", "100", "10", "9"}));
    EXPECT_EQ(list.paths().first(), a + "b.mp3");

    // In the now-playing list a click on a header does nothing.
    list.setListMode(QStringLiteral("/3"));
    list.sortByColumn(column);
    EXPECT_EQ(sizes(), (QStringList{"10737418240", "100", "10", "9"}));
}
