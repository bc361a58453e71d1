// "Rechercher fichiers simi&laires parmi liste affichée" on 8,183, 16,365 and 32,730 lines (1x, 2x, 4x the
// lines): the search as the command runs it (the title, artist and kind of file of each line, then the
// grouping) against the listing of the same files into the media file list, warm cache, same run. The
// time per line should stay the same from 1x to 4x (linear) and the search under 5% of the listing. The
// every-pair comparison of the first form is timed at 1x and 2x for the record.
//
// Files: hard links to one MP3 named "Artiste NNN - Album - Titre NNNNN.mp3", two files a title that differ
// by case and a trailing blank (so every line but an odd last one is similar to another). The display mode is the first argument (0 file names, default; 2 ID3v2 tags,
// where every file carries the same tag and the whole list is one group); "--sans-paires" as the second
// leaves the every-pair comparison out.
#include "benchfiles.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/search.h"
#include "support/similarbypairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace au;
using namespace au::bench;

namespace {

// The work of the command between the list and its result.
QVector<int> searchSimilar(const MediaList &list)
{
    return similarLinesIn(list, -1, [](int, int) { return true; });
}

// Every line against every other, as the first form of the command compared them.
QVector<int> searchByPairs(const MediaList &list)
{
    const QString separator = ListSettings::current().separator;
    const QStringList patterns = splitFilter(config().text(u"Media_File_Filter"));
    QVector<SimilarLine> lines(std::max(0, list.count()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const SearchFields f = searchFieldsOf(list.line(i), list.isCompact(), separator);
        lines[i] = {f.title, f.artist, fileCategory(list.pathAt(i), patterns)};
    }
    return au::test::similarByPairs(lines);
}

template <typename F>
double bestOf(int rounds, F work)
{
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int mode = argc > 1 ? atoi(argv[1]) : 0;
    const bool pairsToo = !(argc > 2 && QByteArray(argv[2]) == "--sans-paires");
    QTemporaryDir tmp;
    const QByteArray mp3 = makeTaggedMp3(tmp.path(), {QStringLiteral("Titre du banc"), QStringLiteral("Artiste"),
                                                       QStringLiteral("Album"), QStringLiteral("2012"), QStringLiteral("17")});
    if (mp3.isEmpty()) {
        std::fputs("similar_bench : sox, lame et id3v2 sont nécessaires\n", stderr);
        return 1;
    }
    const QString model = tmp.path() + QStringLiteral("/model.mp3");
    {
        QFile f(model);
        if (!f.open(QIODevice::WriteOnly) || f.write(mp3) != mp3.size())
            return 1;
    }
    config().set(cmu::NbMaxiChansons, 32730);
    config().set(u"Media_View_File", mode);
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    config().set(u"Media_File_ShowFilterOnly", true);

    const int sizes[] = {32730 / 4 + 1, 32730 / 2, 32730};
    double perLine1x = 0;
    std::printf("display mode %d\n", mode);
    std::printf("%8s %12s %12s %10s %12s %14s\n", "lines", "listing ms", "similar ms", "share", "ns per line",
                "pairs ms");
    for (int s = 0; s < 3; ++s) {
        const int count = sizes[s];
        const QString dir = tmp.path() + QStringLiteral("/music%1").arg(s);
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i) {
            const int title = i / 2;
            // The two files of a title differ by the case of the title and a trailing blank.
            const QString name = QString(i % 2 ? QStringLiteral("/Artiste %1 - Album - titre %2 .mp3")
                                               : QStringLiteral("/Artiste %1 - Album - Titre %2.mp3"))
                                     .arg(title % 500, 3, 10, QLatin1Char('0'))
                                     .arg(title, 5, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(model).constData(), QFile::encodeName(dir + name).constData()) != 0) {
                std::perror("similar_bench : link");
                return 1;
            }
        }
        MediaList list;
        MediaLister(list, false).listDirectory(dir, QStringLiteral("*.mp3"), true, false, false); // warm
        const double listing = bestOf(3, [&] {
            MediaLister(list, false).listDirectory(dir, QStringLiteral("*.mp3"), true, false, false);
        });
        if (list.count() != count) {
            std::fprintf(stderr, "similar_bench : %d lignes au lieu de %d\n", int(list.count()), count);
            return 1;
        }
        QVector<int> found;
        const double similar = bestOf(5, [&] { found = searchSimilar(list); });
        const int expected = mode == 0 ? count - (count % 2) : count;
        if (found.size() != expected) {
            std::fprintf(stderr, "similar_bench : %d résultats au lieu de %d\n", int(found.size()), expected);
            return 1;
        }
        QString pairs = QStringLiteral("-");
        if (s < 2 && pairsToo) {
            QVector<int> byPairs;
            const double t = bestOf(1, [&] { byPairs = searchByPairs(list); });
            if (byPairs != found) {
                std::fputs("similar_bench : les deux formes ne donnent pas le même résultat\n", stderr);
                return 1;
            }
            pairs = QString::number(t, 'f', 1);
        }
        const double perLine = similar * 1e6 / count;
        if (s == 0)
            perLine1x = perLine;
        std::printf("%8d %12.1f %12.2f %9.2f%% %12.0f %14s\n", count, listing, similar, 100.0 * similar / listing,
                    perLine, pairs.toUtf8().constData());
    }
    (void)perLine1x;
    return 0;
}
