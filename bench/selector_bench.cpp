// Builds the hierarchical selector (artists, albums, genres and years in the ID3v2 display mode) over a
// directory of 10,000 tagged MP3 files and compares it with the bare cost of opening each file and
// reading its first 4 KiB, warm cache, same run, best of 5 rounds each. Every tag read is counted per
// file: each file must be opened exactly once per build.
#include "benchfiles.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialine.h"
#include "selector/selectormodel.h"
#include "tags/fastscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace au;
using namespace au::bench;

namespace {

constexpr int kTemplates = 40; // distinct tags, copied round-robin
constexpr int kRounds = 5;     // each figure is the best of this many, the baseline's as the others'

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/music/");
    QDir().mkpath(dir);
    QList<QByteArray> templates;
    for (int n = 0; n < kTemplates; ++n) {
        templates << makeTaggedMp3(tmp.path(), {QStringLiteral("Titre %1").arg(n), QStringLiteral("Artiste %1").arg(n % 25),
                                                QStringLiteral("Album %1").arg(n), QString::number(1980 + n % 30),
                                                QString::number(n % 20)});
        if (templates.last().isEmpty()) {
            std::fputs("selector_bench : sox, lame et id3v2 sont nécessaires\n", stderr);
            return 1;
        }
    }
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString p = dir + QStringLiteral("Artiste - Album - Titre %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(p);
        const QByteArray &bytes = templates[i % kTemplates];
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        paths << p;
    }

    buildFileTypeLists(QStringList(), QStringList());
    SelectorOptions o = SelectorOptions::current();
    o.mode = ModeTagV2;
    o.viewPath = true;
    o.mediaDirs = {dir};
    o.filter = QStringLiteral("*.mp3");
    o.playlistDir.clear();
    o.savedBranches.clear();
    o.list.childActive = false;

    SelectorModel tree;
    bareReads(paths); // warm the cache
    tree.build(o, false, true);

    double bare = 1e18, build = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        bare = std::min(bare, bareReads(paths));
        QElapsedTimer t;
        t.start();
        tree.build(o, false, true);
        build = std::min(build, double(t.nsecsElapsed()) / 1e6);
    }
    // The two halves of a build: reading the directory, reading the tags.
    double listing = 1e18, tags = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        ListSettings ls = o.list;
        ls.displayMode = o.mode;
        CollectionScan scan(splitFilter(o.filter), ls);
        QElapsedTimer t;
        t.start();
        scan.listDirectories(o.mediaDirs);
        listing = std::min(listing, double(t.nsecsElapsed()) / 1e6);
        t.restart();
        scan.readValues(CollectionScan::Artist | CollectionScan::Album | CollectionScan::Genre | CollectionScan::Year);
        tags = std::min(tags, double(t.nsecsElapsed()) / 1e6);
    }
    // The list's own tag reader over the same files, nothing else: the floor of a build in a tag mode.
    double reader = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        TagInfo info;
        for (const QString &p : paths)
            defaultListTagReader(p, ModeTagV2, info);
        reader = std::min(reader, double(t.nsecsElapsed()) / 1e6);
    }
    // The scan's own reader of the four values over the same files, its open included.
    double valueReader = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        Id3v2ValueReader rd;
        ScanValues v;
        QElapsedTimer t;
        t.start();
        for (const QString &p : paths) {
            FileTagSource src(p);
            if (src.isOpen())
                rd.read(src, p, v);
        }
        valueReader = std::min(valueReader, double(t.nsecsElapsed()) / 1e6);
    }
    // One more build counts the reads of each file's tags through a reader set in place of the list's
    // (the scan asks it once per file), and the build as the program makes it is watched by the kernel,
    // which counts the opens of each file of the directory (inotify), whoever makes them.
    QHash<QString, int> reads;
    setListTagReader([&](const QString &path, int mode, TagInfo &info) {
        ++reads[path];
        return defaultListTagReader(path, mode, info);
    });
    tree.build(o, false, true);
    setListTagReader({});
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(dir).constData(), IN_OPEN) < 0) {
        std::fputs("selector_bench : inotify indisponible\n", stderr);
        return 1;
    }
    tree.build(o, false, true);
    QHash<QByteArray, int> opens;
    int dirOpens = 0;
    bool overflow = false;
    alignas(inotify_event) char events[1 << 16];
    for (;;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(events + at);
            if (e->mask & IN_Q_OVERFLOW)
                overflow = true;
            else if (e->mask & IN_ISDIR)
                ++dirOpens;
            else if (e->len > 0)
                ++opens[QByteArray(e->name)];
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    int mostOpens = 0;
    for (int n : std::as_const(opens))
        mostOpens = std::max(mostOpens, n);
    int most = 0, total = 0;
    for (int n : std::as_const(reads)) {
        most = std::max(most, n);
        total += n;
    }
    const int artists = int(tree.keyValues(seltext::artists()).size());
    const int albums = int(tree.keyValues(seltext::albums()).size());
    const int genres = tree.part(seltext::genres()) ? tree.part(seltext::genres())->rowCount() : 0;
    const int years = tree.part(seltext::years()) ? tree.part(seltext::years())->rowCount() : 0;
    if (overflow || int(opens.size()) != count || mostOpens != 1 || int(reads.size()) != count || most != 1 || artists != 25 || albums != std::min(count, kTemplates)) {
        std::fprintf(stderr,
                     "selector_bench : %d fichiers lus (%d lectures, au plus %d par fichier), %d fichiers ouverts (au plus "
                     "%d fois%s), %d artistes, %d albums\n",
                     int(reads.size()), total, most, int(opens.size()), mostOpens, overflow ? ", file d'événements pleine" : "",
                     artists, albums);
        return 1;
    }
    std::printf("files: %d (%lld bytes each)\n", count, qint64(templates[0].size()));
    std::printf("values: %d artists, %d albums, %d genres, %d years\n", artists, albums, genres, years);
    std::printf("tag reads per build: %d, at most %d per file\n", total, most);
    std::printf("opens seen by the kernel: %d files, at most %d per file; the directory opened %d time(s)\n",
                int(opens.size()), mostOpens, dirOpens);
    std::printf("bare open + read 4 KiB:      %.1f ms\n", bare);
    std::printf("selector build, ID3v2 mode:  %.1f ms\n", build);
    std::printf("  of which directory read: %.1f ms, tag reads: %.1f ms\n", listing, tags);
    std::printf("the list's tag reader alone: %.1f ms (ratio %.2f)\n", reader, reader / bare);
    std::printf("the scan's value reader alone: %.1f ms (ratio %.2f)\n", valueReader, valueReader / bare);
    std::printf("ratio: %.2f (goal <= 2)\n", build / bare);
    return 0;
}
