// The "Statistiques" window over its controller: "-" everywhere and "&Fermer" disabled when it opens,
// the counting started once shown, then the values in their labels and only "&Reconstruire" and
// "&Fermer" enabled; Escape during the counting cancels instead of closing.
#include "config/configuration.h"
#include "library/medialist.h"
#include "library/statistics.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/statisticsdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

// Two .mp3 files in the one media path, with the .mp3 filter shown alone, make the file count in
// label 0 read 2. Labels 1 and 2 take 4 and 2 straight from the artists and albums sources. The
// picture path points to a directory that does not exist, which label 3 reports as "<Répertoire
// non défini>".
TEST(StatisticsDialog, CountsOnceShownAndThenLetsClose)
{
    FakeServices fakes;
    config().resetDefaults();
    const QString m = QFileInfo(freshDir(QStringLiteral("stm"))).canonicalFilePath() + u'/';
    writeFile(m + QStringLiteral("a.mp3"), "a");
    writeFile(m + QStringLiteral("b.mp3"), "b");
    config().set(u"Media_Path", QStringList{m});
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    config().set(u"Media_File_ShowFilterOnly", true);
    config().set(u"Img_Path", m + QStringLiteral("absent"));

    MediaList list;
    StatisticsSources sources;
    sources.artists = [] { return 4; };
    sources.albums = [] { return 2; };
    int rebuilt = 0;
    sources.rebuildSelector = [&] { ++rebuilt; };
    CollectionStatistics stats(list, sources);
    StatisticsDialog dialog(stats);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Statistiques"));
    EXPECT_EQ(dialog.valueLabel(0)->text(), QStringLiteral("-"));
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    // Until the counting ends, "&Annuler" is the default button and the title bar has no close
    // button, so the window can only be left by cancelling.
    EXPECT_TRUE(dialog.cancelButton()->isDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    dialog.show();
    QElapsedTimer t;
    t.start();
    // Polls events 20 ms at a time until label 6 shows a value, with a 10 second limit. If the
    // counting never finishes, the checks below fail instead of hanging the run.
    while (dialog.valueLabel(6)->text() == u"-" && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dialog.valueLabel(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.valueLabel(1)->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.valueLabel(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.valueLabel(3)->text(), QStringLiteral("<Répertoire non défini>"));
    EXPECT_EQ(dialog.valueLabel(4)->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    EXPECT_TRUE(dialog.rebuildButton()->isEnabled());

    // The rebuildSelector source runs once at the click, and the file count in label 0 is still 2
    // right after it.
    dialog.rebuildButton()->click();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(dialog.valueLabel(0)->text(), QStringLiteral("2"));
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    // stats is declared before the dialog, so the dialog is destroyed first; both callbacks are
    // cleared while the two objects still exist.
    stats.valueChanged = nullptr;
    stats.stateChanged = nullptr;
}
