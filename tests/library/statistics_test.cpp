// The collection statistics without their window: the seven values on a collection made here (the media
// file count equal to the lines "Répertoires" lists from the same directories, growing one by one), the
// texts of a missing picture directory, playlist directory and CD file, a profile without media
// directory, "Annu&ler" during the media count, and "&Reconstruire".
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialist.h"
#include "library/mediadirs.h"
#include "library/statistics.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        buildFileTypeLists({}, {});
        root = QFileInfo(freshDir(QStringLiteral("st"))).canonicalFilePath() + u'/';
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3;*.ogg"));
        config().set(u"Media_View_Path", 1);
        config().set(u"SafeConfig", false); // the new-extension question changes nothing
        config().set(u"Img_Path", root + QStringLiteral("absent-images"));
        config().set(u"Playlist_Path", root + QStringLiteral("absent-listes"));
        config().set(u"MediaFile_CDA_DataBase", root + QStringLiteral("absent.ini"));
        sources.artists = [] { return 12; };
        sources.albums = [] { return 5; };
        sources.rebuildSelector = [this] { ++rebuilds; };
    }
    void TearDown() override { config().resetDefaults(); }

    // Two media directories and one that does not exist.
    void makeCollection()
    {
        const QString m1 = root + QStringLiteral("M1/"), m2 = root + QStringLiteral("M2/");
        for (const char *n : {"a.mp3", "b.MP3", "c.mp3", "d.wav", "notes.txt", ".cache.mp3", "autre/e.mp3",
                              "Queen - Innuendo/01.mp3", "Queen - Innuendo/02.mp3", "Queen - Innuendo/Queen - Innuendo.ini",
                              "Queen - Innuendo/Queen - Innuendo.m3u"})
            writeFile(m1 + QString::fromUtf8(n), "x");
        writeFile(m2 + QStringLiteral("f.ogg"), "x");
        config().set(u"Media_Path", QStringList{m1, m2, root + QStringLiteral("M3/")});
    }

    FakeServices fakes;
    MediaList list;
    StatisticsSources sources;
    QString root;
    int rebuilds = 0;
};

QStringList values(const CollectionStatistics &s)
{
    QStringList out;
    for (int r = 0; r < CollectionStatistics::kRows; ++r)
        out << s.value(r);
    return out;
}

} // namespace

TEST_F(StatisticsTest, CountsTheCollection)
{
    makeCollection();
    const QString images = root + QStringLiteral("images/"), lists = root + QStringLiteral("listes/");
    for (const char *n : {"p1.bmp", "p2.BMP", "p3.bmp", "p4.jpg", "p5.png"})
        writeFile(images + QString::fromUtf8(n), "i");
    for (const char *n : {"Rock.m3u", "Jazz.M3U", "Pop.m3u", "notes.txt"})
        writeFile(lists + QString::fromUtf8(n), "l");
    const QString cds = writeFile(root + QStringLiteral("cdPlayer.ini"),
                                  "[Version]\r\nv=1\r\n[4AB2C301]\r\nartist=X\r\n  [5CD3E402]  \r\nartist=Y\r\n");
    config().set(u"Img_Path", images);
    config().set(u"Img_Filter", QStringLiteral("*.bmp;*.jpg"));
    config().set(u"Playlist_Path", lists);
    config().set(u"MediaFile_CDA_DataBase", cds);

    CollectionStatistics stats(list, sources);
    EXPECT_EQ(values(stats), QStringList(7, QStringLiteral("-")));
    QStringList mediaSteps;
    stats.valueChanged = [&](int row) {
        if (row == CollectionStatistics::MediaFiles)
            mediaSteps << stats.value(row);
    };
    stats.compute();
    // a, b, c, the new extension d.wav, the album's two files, f.ogg: the hidden file, the text file and
    // the plain sub-directory are not listed.
    EXPECT_EQ(values(stats), (QStringList{"7", "12", "5", "4", "3", "3", "3"}));
    EXPECT_EQ(mediaSteps, (QStringList{"-", "0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(list.count(), 0); // the list itself is left alone
    EXPECT_TRUE(stats.closeEnabled());
    EXPECT_FALSE(stats.cancelEnabled());

    // The same number as the lines of "Répertoires".
    MediaList listed;
    listed.buildLayout();
    commandRepertoires(listed);
    EXPECT_EQ(QString::number(listed.count()), stats.value(CollectionStatistics::MediaFiles));

    EXPECT_EQ(CollectionStatistics::caption(0), QStringLiteral("Nombre de fichiers média :"));
    EXPECT_EQ(CollectionStatistics::caption(6), QStringLiteral("Nombre de CD audio :"));
}

TEST_F(StatisticsTest, MissingPlacesAndNoMediaDirectory)
{
    config().set(u"Media_Path", QStringList());
    CollectionStatistics stats(list, sources);
    stats.compute();
    EXPECT_EQ(values(stats), (QStringList{"0", "12", "5", "<Répertoire non défini>", "0", "<Répertoire non défini>",
                                          "<Fichier de données non défini>"}));
}

TEST_F(StatisticsTest, CancelDuringTheMediaCountSkipsTheOtherSteps)
{
    makeCollection();
    CollectionStatistics stats(list, sources);
    bool sawRunning = false;
    stats.stateChanged = [&] { sawRunning = sawRunning || stats.running(); };
    fakes.pump.onPump = [&] {
        if (stats.running())
            stats.cancel();
    };
    stats.compute();
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(values(stats).mid(1), QStringList(6, QStringLiteral("-")));
    EXPECT_EQ(stats.value(CollectionStatistics::MediaFiles), QStringLiteral("7")); // the step begun ran to its end
    EXPECT_TRUE(stats.closeEnabled());

    // "&Reconstruire" builds the selector again, then counts everything.
    fakes.pump.onPump = nullptr;
    stats.rebuild();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(stats.value(CollectionStatistics::Albums), QStringLiteral("5"));
}
