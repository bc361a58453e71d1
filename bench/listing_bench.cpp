// Lists a directory of 10,000 tagged MP3 files into the media file list in the ID3v2 display mode and
// compares it with the bare cost of opening each file and reading its first 4 KiB, warm cache, same run.
#include "benchfiles.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace au;
using namespace au::bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the file count: atoi gives 0 for a non-number, which std::max lifts
    // to 1, and with no argument 10,000 files are made.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/music");
    QDir().mkpath(dir);
    // The tool files are made in the temporary root, outside the listed directory, so only the
    // numbered copies get listed.
    const QByteArray mp3 = makeTaggedMp3(tmp.path(), {QStringLiteral("Titre du banc"), QStringLiteral("Artiste"),
                                                       QStringLiteral("Album"), QStringLiteral("2012"), QStringLiteral("17")});
    if (mp3.isEmpty()) {
        std::fputs("listing_bench : sox, lame et id3v2 sont nécessaires\n", stderr);
        return 1;
    }
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Five zero-padded digits: file 42 becomes "Artiste - Album - Titre 00042.mp3".
        const QString p = dir + QStringLiteral("/Artiste - Album - Titre %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(mp3) != mp3.size())
            return 1;
        paths << p;
    }

    config().set(cmu::NbMaxiChansons, 32730);
    // The second argument picks the display mode, and the default of 2 is the ID3v2 mode being
    // measured.
    config().set(u"Media_View_File", argc > 2 ? atoi(argv[2]) : 2);
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    config().set(u"Media_File_ShowFilterOnly", true);

    MediaList list;
    // One bare pass and one untimed listing run before the timed rounds, so neither figure pays
    // for a cold cache.
    bareReads(paths); // warm the cache
    MediaLister(list, false).listDirectory(dir, QStringLiteral("*.mp3"), true, false, false);

    double bare = 1e18, listing = 1e18;
    // Each round times the baseline and then the listing, keeping the best of three of each, so
    // both see the same cache state.
    for (int round = 0; round < 3; ++round) {
        bare = std::min(bare, bareReads(paths));
        QElapsedTimer t;
        t.start();
        MediaLister(list, false).listDirectory(dir, QStringLiteral("*.mp3"), true, false, false);
        listing = std::min(listing, double(t.nsecsElapsed()) / 1e6);
    }
    // After four listings into one list, the count must still equal the file count, and the first
    // line's second text must be the artist tag; value() yields an empty string when that text is
    // absent, so the check fails instead of indexing past the end.
    if (list.count() != count || list.line(0).texts.value(1) != QStringLiteral("Artiste")) {
        std::fprintf(stderr, "listing_bench : %d lignes au lieu de %d\n", int(list.count()), count);
        return 1;
    }
    std::printf("files: %d (%lld bytes each)\n", count, qint64(mp3.size()));
    std::printf("bare open + read 4 KiB: %.1f ms\n", bare);
    std::printf("listing, ID3v2 mode:    %.1f ms\n", listing);
    std::printf("ratio: %.2f (goal <= 3)\n", listing / bare);
    return 0;
}
